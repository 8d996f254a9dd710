/*
 * Turns the driver's controls into forces on a Bullet raycast vehicle built round the bus's
 * physics body. Each fixed step first makes sure the vehicle matches the body, then puts it in or
 * out of the physics world, updates the gearbox and, if the bus can be driven, applies steering,
 * drive and brakes. The frame updates only read the outcome: rpm_ sets the engine's pitch, and the
 * wheels' suspension and rotation place the visuals. Gearbox before driving matters, since a gear
 * change must cut the drive in the same step.
 */
#include "vehicle/VehicleController.h"

#include "engine/AudioSource.h"
#include "engine/GameClock.h"
#include "engine/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/VehicleRaycaster.h"
#include "vehicle/VehicleSettings.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace vehicle {

using engine::FromBullet;
using engine::ToBullet;
using engine::Vec3;

namespace {
constexpr float Gravity = 9.81f;
constexpr float TwoPi = 6.28318530718f;
const char* const AudioHolderName = "All Audio Sources";

// The settings object if there is one; never makes one (used while tearing down).
VehicleSettings* ExistingSettings(engine::Runtime& rt)
{
    engine::SceneObject* holder = rt.FindRoot("VehicleSettings");
    return holder ? holder->GetComponent<VehicleSettings>() : nullptr;
}
} // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

engine::PhysicsBody* VehicleController::Body() const { return Owner().GetComponent<engine::PhysicsBody>(); }
engine::AudioSource* VehicleController::EngineAudio() const { return audio_.Get(); }

// ---- life cycle ----------------------------------------------------------------

void VehicleController::OnCreate()
{
    EnsureAudio();
}

void VehicleController::OnEnable()
{
    if (IsPlayerVehicle)
        VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle = engine::WeakRef<VehicleController>::From(this);
    // This does nothing if the body or the wheels are not there yet; OnFixedStep tries again until
    // it succeeds.
    BuildVehicle();
}

void VehicleController::OnDisable()
{
    // The vehicle is only taken out of the world, not destroyed, so enabling the bus again can
    // reuse it.
    SetInWorld(false);
    if (VehicleSettings* settings = ExistingSettings(GetRuntime()))
        if (settings->ActivePlayerVehicle.Get() == this)
            settings->ActivePlayerVehicle.Reset();
}

void VehicleController::OnDestroy()
{
    DestroyVehicle();
}

void VehicleController::EnsureAudio()
{
    // audio_ is a weak reference, so this also finds or makes a new source if the old one has
    // gone. StartEngine calls it again for that reason.
    if (audio_)
        return;
    engine::SceneObject* holder = Owner().FindChild(AudioHolderName);
    if (!holder)
        holder = &Owner().CreateChild(AudioHolderName);
    auto* source = holder->GetComponent<engine::AudioSource>();
    if (!source)
        source = &holder->AddComponent<engine::AudioSource>(EngineClip, true);
    source->Loop = true;
    if (!source->Clip)
        source->Clip = EngineClip;
    audio_ = engine::WeakRef<engine::AudioSource>::From(source);
}

bool VehicleController::BuildVehicle()
{
    engine::PhysicsBody* body = Body();
    if (!body || Wheels.empty())
        return false;
    // The native pointer is compared too, because the same component can come to hold a different
    // Bullet body, and the vehicle is tied to the one it was built with.
    if (vehicle_ && body_.Get() == body && chassis_ == body->Native())
        return true;
    // Must come before the two assignments below: it takes the old vehicle out of the world and
    // clears body_ and chassis_.
    DestroyVehicle();
    body_ = engine::WeakRef<engine::PhysicsBody>::From(body);
    chassis_ = body->Native();

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = Tuning.SuspensionStiffness;
    tuning.m_suspensionCompression = Tuning.DampingCompression;
    tuning.m_suspensionDamping = Tuning.DampingRelaxation;
    tuning.m_maxSuspensionTravelCm = Tuning.SuspensionTravel * 100.0f;
    tuning.m_frictionSlip = Tuning.FrictionSlip;
    tuning.m_maxSuspensionForce = Tuning.MaxSuspensionForce;

    btDiscreteDynamicsWorld& world = GetRuntime().Physics().Native();
    raycaster_ = std::make_unique<VehicleRaycaster>(world, *chassis_);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_, raycaster_.get());
    // The engine's axes: X right, Y up, Z forward.
    vehicle_->setCoordinateSystem(0, 1, 2);

    // Wheels are laid out where they sit under load: the springs are then
    // shorter than at rest by their static compression (Bullet's spring
    // force is stiffness x compression x chassis mass).
    const float sag = Gravity / (Tuning.SuspensionStiffness * static_cast<float>(Wheels.size()));
    const Vec3 com = body->CenterOfMassOffset();
    const engine::Quat busRotation = GetTransform().Rotation();
    visualBaseRotations_.clear();
    for (const WheelSetup& w : Wheels) {
        // Bullet measures from the centre of mass, hence the subtraction of com. The connection
        // point sits above the wheel by the loaded spring length, so a bus at rest shows its
        // wheels at LocalPosition.
        Vec3 connection = w.LocalPosition - com + Vec3(0.0f, Tuning.SuspensionRestLength - sag, 0.0f);
        btWheelInfo& info = vehicle_->addWheel(ToBullet(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               Tuning.SuspensionRestLength, w.Radius, tuning, w.IsSteered);
        info.m_rollInfluence = Tuning.RollInfluence;
        // Keeps the visual's turn relative to the bus, so a mesh modelled at an angle keeps it. A
        // wheel without a visual still gets an entry, as OnLateUpdate looks these up by wheel
        // index.
        visualBaseRotations_.push_back(w.Visual ? glm::inverse(busRotation) * w.Visual->GetTransform().Rotation()
                                                : engine::IdentityRotation());
    }
    vehicle_->resetSuspension();
    // A parked bus must still answer the throttle.
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    return true;
}

void VehicleController::DestroyVehicle()
{
    // The order counts: the world must let go of the vehicle before it is freed, and the vehicle
    // holds a plain pointer to the raycaster, so it goes first.
    SetInWorld(false);
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    body_.Reset();
}

void VehicleController::SetInWorld(bool inWorld)
{
    if (!vehicle_)
        inWorld = false;
    // Adding the action twice would make Bullet update the vehicle twice in every step, so only a
    // change gets through.
    if (inWorld == inWorld_)
        return;
    btDiscreteDynamicsWorld& world = GetRuntime().Physics().Native();
    if (inWorld) {
        world.addAction(vehicle_.get());
        vehicle_->resetSuspension();
        chassis_->setActivationState(DISABLE_DEACTIVATION);
    } else {
        world.removeAction(vehicle_.get());
    }
    inWorld_ = inWorld;
}

// ---- driver's operations -------------------------------------------------------

void VehicleController::StartEngine()
{
    // A second start must not throw the revs back to idle or begin the sound again.
    if (engineRunning_)
        return;
    engineRunning_ = true;
    rpm_ = Tuning.IdleRpm;
    EnsureAudio();
    if (engine::AudioSource* source = audio_.Get()) {
        if (!source->Clip)
            source->Clip = EngineClip;
        source->Play();
    }
}

void VehicleController::KillEngine()
{
    // rpm_ is left alone here; with the engine off UpdateGearbox eases it down to zero.
    engineRunning_ = false;
    gasApplied_ = 0.0f;
    if (engine::AudioSource* source = audio_.Get())
        source->Stop();
}

void VehicleController::ChangeGear(int gear)
{
    const int top = static_cast<int>(Tuning.GearRatios.size()) - 1;
    // -1 is reverse and 0 the first forward gear. With no ratios at all gear 0 is still allowed,
    // and GearRatio gives 0 for it.
    gear_ = std::clamp(gear, -1, std::max(top, 0));
    shiftPause_ = 0.0f;
}

// ---- readings ------------------------------------------------------------------

float VehicleController::SpeedKmh() const
{
    engine::PhysicsBody* body = Body();
    if (!body)
        return 0.0f;
    // Only motion along the nose counts: 10 m/s forward reads 36, the same backward reads -36, and
    // a pure sideways slide reads 0.
    return glm::dot(body->GetVelocity(), GetTransform().Forward()) * 3.6f;
}

float VehicleController::SteerAngleDegrees() const { return glm::degrees(steer_); }

float VehicleController::WheelSpinDegrees(size_t wheel) const
{
    if (!vehicle_ || wheel >= static_cast<size_t>(vehicle_->getNumWheels()))
        return 0.0f;
    // fmod keeps the sign, so a wheel turned back by 30 degrees gives -30 and comes out as 330.
    float degrees = std::fmod(glm::degrees(vehicle_->getWheelInfo(static_cast<int>(wheel)).m_rotation), 360.0f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// ---- the physics step ----------------------------------------------------------

float VehicleController::GearRatio() const
{
    // Zero means that no drive reaches the wheels, and a negative ratio means reverse; callers
    // rely on both.
    if (IsNeutral)
        return 0.0f;
    if (gear_ < 0)
        return -Tuning.ReverseRatio;
    if (gear_ >= static_cast<int>(Tuning.GearRatios.size()))
        return 0.0f;
    return Tuning.GearRatios[static_cast<size_t>(gear_)];
}

float VehicleController::PoweredWheelRadius() const
{
    float sum = 0.0f;
    int count = 0;
    for (const WheelSetup& w : Wheels)
        if (w.IsPowered) {
            sum += w.Radius;
            ++count;
        }
    // The fallback must not be zero, since callers divide by this radius.
    return count ? sum / static_cast<float>(count) : 0.5f;
}

float VehicleController::TorqueAt(float rpm) const
{
    // Flat, then fading to nothing at the rev limiter.
    const float fadeStart = Tuning.MaxRpm - 300.0f;
    // With a MaxRpm of 2500 the torque is full up to 2200, half at 2350 and gone at 2500.
    if (rpm <= fadeStart)
        return Tuning.EngineTorque;
    return Tuning.EngineTorque * std::clamp((Tuning.MaxRpm - rpm) / 300.0f, 0.0f, 1.0f);
}

void VehicleController::UpdateGearbox(float speedKmh, float dt)
{
    shiftPause_ = std::max(0.0f, shiftPause_ - dt);
    // From km/h to metres a second, to turns a second, to turns a minute: 36 km/h on a 0.5 m wheel
    // is about 191 rpm.
    const float wheelRpm = std::abs(speedKmh) / 3.6f / (TwoPi * PoweredWheelRadius()) * 60.0f;
    const float gas = engineRunning_ ? std::clamp(Controls.Gas, 0.0f, 1.0f) : 0.0f;
    const int top = static_cast<int>(Tuning.GearRatios.size()) - 1;

    // Reverse is left out, so the box never shifts out of it by itself. The pause allows one gear
    // at a time.
    if (IsSemiAutomaticGear && engineRunning_ && !IsNeutral && gear_ >= 0 && shiftPause_ <= 0.0f) {
        const float geared = wheelRpm * GearRatio() * Tuning.FinalDrive;
        // Shifting up lowers the geared rpm at once: from ratio 3 to 2, 2000 becomes about 1333.
        // ShiftDownRpm has to lie below that, or the box shifts straight back when the pause ends.
        if (geared > Tuning.ShiftUpRpm && gear_ < top) {
            ++gear_;
            shiftPause_ = Tuning.ShiftPauseSeconds;
        } else if (geared < Tuning.ShiftDownRpm && gear_ > 0) {
            --gear_;
            shiftPause_ = Tuning.ShiftPauseSeconds;
        }
    }

    float target = 0.0f;
    if (engineRunning_) {
        const float ratio = std::abs(GearRatio());
        // Out of gear the engine revs freely, up to 80% of MaxRpm at full gas. In gear it follows
        // the wheels, but never below what the pedal asks for at launch: with idle 600 and
        // LaunchRpm 1200, half gas holds 900 until the wheels turn faster.
        if (ratio == 0.0f)
            target = Tuning.IdleRpm + gas * (0.8f * Tuning.MaxRpm - Tuning.IdleRpm);
        else
            target = std::max(wheelRpm * ratio * Tuning.FinalDrive, Tuning.IdleRpm + gas * (Tuning.LaunchRpm - Tuning.IdleRpm));
        target = std::min(target, Tuning.MaxRpm);
    }
    // The min keeps a step longer than a sixth of a second from overshooting the target.
    rpm_ += (target - rpm_) * std::min(1.0f, dt * 6.0f);
}

void VehicleController::ApplyDriving(float speedKmh, float dt)
{
    const float gas = engineRunning_ ? std::clamp(Controls.Gas, 0.0f, 1.0f) : 0.0f;
    const float brake = std::clamp(Controls.Brake, 0.0f, 1.0f);
    const bool handbrake = Controls.Handbrake;

    // Steering narrows with speed so that full lock stays a safe arc.
    const float speedShare = std::clamp(std::abs(speedKmh) / Tuning.TopSpeedKmh, 0.0f, 1.0f);
    // With 40 degrees at rest and 10 at top speed, half the top speed allows 25.
    const float maxDegrees = Tuning.MaxSteerAngleDegrees + (Tuning.SteerAngleAtTopSpeedDegrees - Tuning.MaxSteerAngleDegrees) * speedShare;
    const float target = glm::radians(std::clamp(Controls.Steer, -1.0f, 1.0f) * maxDegrees);
    const float rate = glm::radians(Tuning.SteerSpeedDegreesPerSecond) * dt;
    // Moves by at most rate per step and lands exactly on the target when it is nearer than that.
    steer_ += std::clamp(target - steer_, -rate, rate);

    // Drive force at the road from the engine through the gearbox.
    const float ratio = GearRatio();
    float driveForce = 0.0f;
    float governor = 1.0f;
    if (engineRunning_ && ratio != 0.0f && gas > 0.0f && brake <= 0.0f && !handbrake && shiftPause_ <= 0.0f) {
        const float radius = PoweredWheelRadius();
        const float wheelRpm = std::abs(speedKmh) / 3.6f / (TwoPi * radius) * 60.0f;
        const float geared = std::max(wheelRpm * std::abs(ratio) * Tuning.FinalDrive, Tuning.IdleRpm);
        // Torque grows by both ratios and shrinks by the losses, and the radius turns it into
        // force: 1000 Nm x 3 x 5 x 0.9 / 0.5 m is 27000 N.
        driveForce = gas * TorqueAt(geared) * std::abs(ratio) * Tuning.FinalDrive * Tuning.DrivetrainEfficiency / radius;
        // Speed in the direction of the gear. A bus rolling backwards in a forward gear counts as
        // negative, so the governor leaves it full force.
        const float along = ratio > 0.0f ? speedKmh : -speedKmh;
        const float limit = ratio > 0.0f ? Tuning.TopSpeedKmh : Tuning.ReverseTopSpeedKmh;
        const float band = std::max(Tuning.GovernorBandKmh, 0.1f);
        // Fades the drive out below the limit instead of cutting it: with a limit of 80 and a band
        // of 5, half is left at 77.5 and none at 80.
        governor = std::clamp((limit - along) / band, 0.0f, 1.0f);
        driveForce *= governor * (ratio > 0.0f ? 1.0f : -1.0f);
    }
    // The governor stays at 1 in neutral or during a shift, so there this is simply the pedal.
    gasApplied_ = brake > 0.0f ? 0.0f : gas * governor;

    const int wheelCount = static_cast<int>(Wheels.size());
    int powered = 0, unsteered = 0;
    for (const WheelSetup& w : Wheels) {
        powered += w.IsPowered ? 1 : 0;
        unsteered += w.IsSteered ? 0 : 1;
    }
    float wheelBrake = brake * Tuning.BrakeForce / static_cast<float>(wheelCount);
    // A stopped bus that is not being driven stays put.
    if (driveForce == 0.0f && std::abs(speedKmh) < 1.5f)
        wheelBrake = std::max(wheelBrake, Tuning.HoldForce / static_cast<float>(wheelCount));

    for (int i = 0; i < wheelCount; ++i) {
        const WheelSetup& w = Wheels[static_cast<size_t>(i)];
        float engineForce = (w.IsPowered && powered) ? driveForce / static_cast<float>(powered) : 0.0f;
        float brakeForce = wheelBrake;
        // The handbrake is shared among the unsteered wheels only and adds to the foot brake.
        if (handbrake && !w.IsSteered && unsteered)
            brakeForce += Tuning.HandbrakeForce / static_cast<float>(unsteered);
        // Bullet ignores the brake of a wheel that has engine force.
        if (brakeForce > 0.0f)
            engineForce = 0.0f;
        vehicle_->applyEngineForce(engineForce, i);
        // Bullet's brake is the most impulse the wheel may take in one step.
        vehicle_->setBrake(brakeForce * dt, i);
        vehicle_->setSteeringValue(w.IsSteered ? steer_ : 0.0f, i);
    }

    // Rolling resistance, air drag and engine braking on the body.
    const btVector3 velocity = chassis_->getLinearVelocity();
    const float speed = velocity.length();
    // Dividing by the speed below needs it well off zero. Drag grows with its square: with
    // resistance 1000 and drag 5, 20 m/s meets 3000 N.
    if (speed > 0.05f) {
        float resist = Tuning.RollingResistance + Tuning.AirDrag * speed * speed;
        if (engineRunning_ && ratio != 0.0f && gas <= 0.0f)
            resist += Tuning.EngineBrakeForce;
        chassis_->applyCentralForce(-velocity / speed * resist);
    }
}

void VehicleController::OnFixedStep()
{
    engine::PhysicsBody* body = body_.Get();
    // A vehicle built on a body that was replaced must go before Bullet steps it again with the
    // old pointer.
    if (vehicle_ && (!body || body->Native() != chassis_ || Body() != body))
        DestroyVehicle();
    if (!vehicle_)
        BuildVehicle();
    // Read again, because destroying and building both change body_.
    body = body_.Get();
    const float dt = static_cast<float>(engine::GameClock::FixedDeltaTime);
    const bool drivable = vehicle_ && body && body->IsInWorld() && !body->IsKinematic();
    SetInWorld(drivable);
    // The grip may change while the bus lives (snow roads hold less).
    if (vehicle_)
        for (int i = 0; i < vehicle_->getNumWheels(); ++i)
            vehicle_->getWheelInfo(i).m_frictionSlip = Tuning.FrictionSlip;
    const float speedKmh = SpeedKmh();
    // Runs even when the bus cannot be driven, so the revs still answer the pedal and die away
    // after the engine stops.
    UpdateGearbox(speedKmh, dt);
    if (drivable)
        ApplyDriving(speedKmh, dt);
    else
        gasApplied_ = 0.0f;
}

// ---- every frame ----------------------------------------------------------------

void VehicleController::OnUpdate()
{
    engine::AudioSource* source = audio_.Get();
    if (!source || !engineRunning_)
        return;
    // At least 1, so equal idle and maximum rpm do not divide by zero. With 600 and 2600, 1600 rpm
    // gives the middle pitch.
    const float span = std::max(Tuning.MaxRpm - Tuning.IdleRpm, 1.0f);
    const float share = std::clamp((rpm_ - Tuning.IdleRpm) / span, 0.0f, 1.0f);
    source->SetPitch(Tuning.MinPitch + (Tuning.MaxPitch - Tuning.MinPitch) * share);
}

void VehicleController::OnLateUpdate()
{
    if (!vehicle_)
        return;
    engine::Transform& bus = GetTransform();
    const engine::Quat busRotation = bus.Rotation();
    const Vec3 com = body_ ? body_->CenterOfMassOffset() : Vec3(0.0f);
    // Wheels can be edited after the vehicle was built, so the shorter of the two counts bounds
    // the loop.
    const size_t count = std::min(Wheels.size(), static_cast<size_t>(vehicle_->getNumWheels()));
    for (size_t i = 0; i < count; ++i) {
        const WheelSetup& w = Wheels[i];
        if (!w.Visual)
            continue;
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        // Undoes the layout in BuildVehicle: back from the centre of mass to the bus's origin,
        // then down by the spring's present length. If the loaded length is 0.35 m and a bump
        // presses it to 0.25, the wheel sits 0.1 m higher.
        Vec3 local = FromBullet(info.m_chassisConnectionPointCS) + com - Vec3(0.0f, info.m_raycastInfo.m_suspensionLength, 0.0f);
        // Applied from right to left: the mesh's own turn, then the roll about the axle, then the
        // steer. Rolling after steering would tumble a steered wheel about the bus's axis instead
        // of its own.
        engine::Quat turn = glm::angleAxis(w.IsSteered ? steer_ : 0.0f, Vec3(0, 1, 0)) *
                            glm::angleAxis(info.m_rotation, Vec3(1, 0, 0)) * visualBaseRotations_[i];
        engine::Transform& visual = w.Visual->GetTransform();
        visual.SetPosition(bus.TransformPoint(local));
        visual.SetRotation(busRotation * turn);
    }
}

} // namespace vehicle
