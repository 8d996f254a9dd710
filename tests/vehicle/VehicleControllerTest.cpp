/*
 * Drives a simulated bus and checks what the controller makes of it: standing, accelerating,
 * braking, cornering, reversing, freezing, engine sound, wheel visuals and serving as the player's
 * bus. Every test builds its own VehicleTestBed, so no state passes from one to the next, and the
 * bus has already settled when the test body begins. A test writes Controls, runs frames, and then
 * reads the position, speed, gear or inputs back from the controller. Driving needs StartEngine()
 * first. The performance limits are wide bands, and the measured figures are printed so that a
 * drift within a band can still be seen.
 */
#include "VehicleTestBed.h"

#include "engine/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace vehicle;
using vehicle_test::VehicleTestBed;
using engine::Vec3;

namespace {
// Both helpers fill DrivingControls by position (gas, brake, steer, handbrake), so a change to the
// order of its fields would silently swap pedals here.
DrivingControls Gas(float gas, float steer = 0.0f) { return DrivingControls{gas, 0.0f, steer, false}; }
DrivingControls Brake(float brake) { return DrivingControls{0.0f, brake, 0.0f, false}; }

// Heading in degrees on the ground plane: 0 facing +z, 90 facing +x, which is the bus's right. It
// jumps from 180 to -180, so a difference between two headings has to be wrapped before it is
// used.
float HeadingDegrees(const VehicleTestBed& bed)
{
    Vec3 f = bed.Bus->GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}
} // namespace

TEST(VehicleController, StandsLevelOnItsWheelsWhereTheSceneModelledThem)
{
    VehicleTestBed bed;
    EXPECT_NEAR(bed.Position().y, 0.0f, 0.05f);
    // 0.999 allows a tilt of about 2.5 degrees.
    EXPECT_GT(bed.UpDotY(), 0.999f);
    // The visuals are children of the bus and start at w.LocalPosition, so the difference in local
    // height is how far each spring has moved the wheel from its modelled place.
    for (const WheelSetup& w : bed.Controller->Wheels)
        EXPECT_NEAR(w.Visual->GetTransform().LocalPosition.y, w.LocalPosition.y, 0.05f) << "springs carry the bus at the modelled height";
}

TEST(VehicleController, NothingDrivesWithTheEngineOff)
{
    VehicleTestBed bed;
    ASSERT_FALSE(bed.Controller->IsEngineRunning());
    Vec3 start = bed.Position();
    bed.Controller->Controls = Gas(1.0f);
    bed.Simulate(5.0);
    EXPECT_LT(glm::length(bed.Position() - start), 0.05f);
    EXPECT_EQ(bed.Controller->GasInput(), 0.0f);
    EXPECT_EQ(bed.Controller->EngineRpm(), 0.0f);
}

TEST(VehicleController, ReachesAboutSeventyFlatOutAndStopsFromFiftyInAPlausibleDistance)
{
    VehicleTestBed bed;
    bed.Controller->StartEngine();
    // A timeout comes back as -1, which the assertion below catches. Allowing 60 s while expecting
    // less than 30 tells a bus that is merely slow from one that never gets there.
    double to50 = bed.DriveUntilKmh(Gas(1.0f), 50.0f, 60.0);
    ASSERT_GT(to50, 0.0) << "never reached 50 km/h";
    std::cout << "[ measure  ] 0-50 km/h in " << to50 << " s\n";
    EXPECT_LT(to50, 30.0);

    // Top speed: keep the throttle down until it no longer gains.
    float top = 0.0f;
    // Forty seconds of game time at 60 frames a second. The peak is kept rather than the last
    // reading, so a dip during a gear change does not count against the top speed.
    for (int i = 0; i < 40 * 60; ++i) {
        bed.Controller->Controls = Gas(1.0f);
        bed.Rt.Frame(1.0 / 60.0);
        top = std::max(top, bed.Controller->SpeedKmh());
    }
    std::cout << "[ measure  ] top speed " << top << " km/h in gear " << bed.Controller->CurrentGear() + 1 << "\n";
    EXPECT_GE(top, 60.0f);
    EXPECT_LE(top, 80.0f);
    // Gears count from 0, so 3 is the fourth forward gear; the printout above adds 1 for that
    // reason.
    EXPECT_GE(bed.Controller->CurrentGear(), 3) << "shifted up on its own";
    EXPECT_GT(bed.Controller->GasInput(), 0.0f);

    // Brake from 50 (let it coast down to 50 first).
    bed.DriveUntilKmh(Gas(0.0f), -1000.0f, 0.0);
    ASSERT_GT(bed.DriveUntilKmh(Brake(0.3f), -50.0f, 0.0), -2.0);
    // Light braking brings the bus down to 50, so the measured stop starts no more than one
    // frame's slowing below it.
    while (bed.Controller->SpeedKmh() > 50.0f) {
        bed.Controller->Controls = Brake(0.2f);
        bed.Rt.Frame(1.0 / 60.0);
    }
    Vec3 from = bed.Position();
    // Stays negative if the bus is still rolling after 20 s, and the assertion after the loop then
    // fails.
    double stoppedIn = -1.0;
    double start = bed.Rt.Clock().GameTime();
    while (bed.Rt.Clock().GameTime() - start < 20.0) {
        bed.Controller->Controls = Brake(1.0f);
        bed.Rt.Frame(1.0 / 60.0);
        if (std::abs(bed.Controller->SpeedKmh()) < 0.2f) {
            stoppedIn = bed.Rt.Clock().GameTime() - start;
            break;
        }
    }
    ASSERT_GT(stoppedIn, 0.0);
    float distance = glm::length(bed.Position() - from);
    std::cout << "[ measure  ] 50-0 km/h in " << distance << " m, " << stoppedIn << " s\n";
    // 50 km/h is 13.9 m/s, so by v * v / (2 * d) stopping in 15 m means a mean deceleration of
    // about 6.4 m/s2, and in 35 m about 2.8 m/s2.
    EXPECT_GE(distance, 15.0f);
    EXPECT_LE(distance, 35.0f);
    EXPECT_GT(bed.UpDotY(), 0.95f);

    // Brake held in drive at a standstill: it stays stopped.
    Vec3 stopped = bed.Position();
    bed.Controller->Controls = Brake(1.0f);
    bed.Simulate(3.0);
    EXPECT_LT(glm::length(bed.Position() - stopped), 0.05f);
    // Reverse is gear -1, so this shows that holding the brake at rest has not selected it.
    EXPECT_GE(bed.Controller->CurrentGear(), 0);
}

// The parameter is the number of wheels handed to the test bed.
class WheelCount : public ::testing::TestWithParam<int> {};

TEST_P(WheelCount, FullLockAtTopSpeedStaysUprightAndKeepsTurning)
{
    VehicleTestBed bed(GetParam());
    bed.Controller->StartEngine();
    // 66 km/h lies inside the 60 to 80 band that the top speed test accepts, so the turn begins
    // close to flat out.
    ASSERT_GT(bed.DriveUntilKmh(Gas(1.0f), 66.0f, 90.0), 0.0);
    float heading = HeadingDegrees(bed);
    float turned = 0.0f;
    float lowestUp = 1.0f;
    for (int i = 0; i < 12 * 60; ++i) {
        bed.Controller->Controls = Gas(1.0f, 1.0f);
        bed.Rt.Frame(1.0 / 60.0);
        float now = HeadingDegrees(bed);
        // Takes the short way round: from 179 to -179 the plain difference is -358, and the
        // remainder makes it +2. Summing these small steps lets the total grow past a full circle.
        float delta = std::remainder(now - heading, 360.0f);
        turned += delta;
        heading = now;
        lowestUp = std::min(lowestUp, bed.UpDotY());
    }
    std::cout << "[ measure  ] " << GetParam() << " wheels, full lock: turned " << turned << " deg in 12 s, lowest up.y " << lowestUp
              << ", speed now " << bed.Controller->SpeedKmh() << " km/h\n";
    // An up.y of 0.8 is a lean of about 37 degrees, and the lowest value of the whole turn is
    // tested, so a bus that tips and recovers fails too.
    EXPECT_GT(lowestUp, 0.8f);
    EXPECT_GT(turned, 90.0f) << "keeps turning to the right";
    EXPECT_GT(bed.Controller->SpeedKmh(), 30.0f);
    EXPECT_GT(bed.Controller->SteerAngleDegrees(), 0.0f);
}
INSTANTIATE_TEST_SUITE_P(FourAndSix, WheelCount, ::testing::Values(4, 6));

TEST(VehicleController, ReverseIsSlowAndNeutralGivesNoDrive)
{
    VehicleTestBed bed;
    bed.Controller->StartEngine();
    // The engine is running here, so a bus that stays put shows that neutral cuts the drive, while
    // the rising rpm shows that the gas still reaches the engine.
    bed.Controller->IsNeutral = true;
    Vec3 start = bed.Position();
    bed.Controller->Controls = Gas(1.0f);
    bed.Simulate(4.0);
    EXPECT_LT(glm::length(bed.Position() - start), 0.05f);
    EXPECT_GT(bed.Controller->EngineRpm(), bed.Controller->Tuning.IdleRpm + 500.0f) << "revs freely";

    bed.Controller->IsNeutral = false;
    // One step down from the gear the box rests in lands on -1, which is reverse.
    bed.Controller->ChangeGear(-1);
    EXPECT_EQ(bed.Controller->CurrentGear(), -1);
    float slowest = 0.0f;
    for (int i = 0; i < 20 * 60; ++i) {
        // In reverse it is the gas that drives the bus backwards. SpeedKmh() is signed, so the
        // fastest reversing speed is the smallest value seen.
        bed.Controller->Controls = Gas(1.0f);
        bed.Rt.Frame(1.0 / 60.0);
        slowest = std::min(slowest, bed.Controller->SpeedKmh());
    }
    std::cout << "[ measure  ] reverse top speed " << -slowest << " km/h\n";
    EXPECT_LT(slowest, -5.0f) << "it does reverse";
    EXPECT_GT(slowest, -20.0f);
    EXPECT_LT(bed.Bus->GetTransform().Position().z, start.z - 20.0f);
    EXPECT_EQ(bed.Controller->CurrentGear(), -1) << "the semi-automatic box never leaves reverse";
}

TEST(VehicleController, KinematicMidDriveFreezesTheBusAndDynamicLetsItDriveAgain)
{
    VehicleTestBed bed;
    bed.Controller->StartEngine();
    ASSERT_GT(bed.DriveUntilKmh(Gas(1.0f), 30.0f, 30.0), 0.0);
    // The position is read after the switch and compared exactly, so even a tiny drift while
    // kinematic fails. Speed and applied gas must read zero although full gas is still being asked
    // for.
    bed.Body->SetKinematic(true);
    Vec3 frozen = bed.Position();
    bed.Controller->Controls = Gas(1.0f);
    bed.Simulate(2.0);
    EXPECT_EQ(bed.Position(), frozen);
    EXPECT_EQ(bed.Controller->SpeedKmh(), 0.0f);
    EXPECT_EQ(bed.Controller->GasInput(), 0.0f);

    bed.Body->SetKinematic(false);
    bed.Simulate(1.0);
    EXPECT_GT(bed.UpDotY(), 0.99f);
    EXPECT_GT(bed.DriveUntilKmh(Gas(1.0f), 20.0f, 30.0), 0.0) << "drives again";
}

TEST(VehicleController, ControlsTakeEffectOnlyAtPhysicsSteps)
{
    VehicleTestBed bed;
    bed.Controller->StartEngine();
    // With the time scale at 0 frames still run but game time stands still, so no physics step
    // comes to pick the controls up.
    bed.Rt.Clock().SetTimeScale(0.0);
    bed.Controller->Controls = Gas(1.0f, 1.0f);
    Vec3 start = bed.Position();
    for (int i = 0; i < 10; ++i)
        bed.Rt.Frame(1.0 / 60.0);
    EXPECT_EQ(bed.Position(), start);
    EXPECT_EQ(bed.Controller->GasInput(), 0.0f);
    EXPECT_EQ(bed.Controller->SteerAngleDegrees(), 0.0f);
    bed.Rt.Clock().SetTimeScale(1.0);
    // Controls is not written again, so the values set during the pause must have outlasted ten
    // frames. The steer is tested for its sign alone, since one short frame need not bring the
    // wheels to full lock.
    bed.Rt.Frame(0.02);
    EXPECT_EQ(bed.Controller->GasInput(), 1.0f);
    EXPECT_GT(bed.Controller->SteerAngleDegrees(), 0.0f);
}

TEST(VehicleController, EngineSoundLoopsUnderAllAudioSourcesAndRisesWithSpeed)
{
    VehicleTestBed bed;
    // The bed adds nothing but wheels under the bus, so finding this child shows that the
    // controller set it up.
    engine::SceneObject* holder = bed.Bus->FindChild("All Audio Sources");
    ASSERT_NE(holder, nullptr);
    auto* source = holder->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source, bed.Controller->EngineAudio());
    EXPECT_TRUE(source->Loop);
    EXPECT_FALSE(source->IsPlaying());

    bed.Controller->StartEngine();
    bed.Simulate(1.0);
    EXPECT_TRUE(source->IsPlaying());
    float idle = source->GetPitch();
    EXPECT_NEAR(idle, bed.Controller->Tuning.MinPitch, 0.05f);
    ASSERT_GT(bed.DriveUntilKmh(Gas(1.0f), 15.0f, 20.0), 0.0);
    // The pitch must climb clearly above idle yet stay within the tuning's limit.
    EXPECT_GT(source->GetPitch(), idle + 0.3f);
    EXPECT_LE(source->GetPitch(), bed.Controller->Tuning.MaxPitch);

    bed.Controller->KillEngine();
    // No frame runs after KillEngine(), so the sound has to stop within the call.
    EXPECT_FALSE(source->IsPlaying());
}

TEST(VehicleController, WheelVisualsSpinAndSteer)
{
    VehicleTestBed bed;
    bed.Controller->StartEngine();
    // The bed adds wheels axle by axle from the front, left before right: 0 is the front left
    // wheel and 2 the left one on the first powered axle.
    engine::Transform& front = bed.Controller->Wheels[0].Visual->GetTransform();
    engine::Transform& rear = bed.Controller->Wheels[2].Visual->GetTransform();
    bed.DriveUntilKmh(Gas(0.5f, 0.5f), 10.0f, 20.0);
    bed.Controller->Controls = Gas(0.5f, 0.5f);
    bed.Simulate(0.5);
    EXPECT_GT(bed.Controller->WheelSpinDegrees(0), 0.0f);
    // The spin is kept within one turn. With a radius of 0.5 m, a turn is about 3.14 m of road.
    EXPECT_LT(bed.Controller->WheelSpinDegrees(0), 360.0f);
    // The front wheel's axle turns with the steering; the rear one's does not.
    Vec3 frontAxle = front.LocalRotation * Vec3(1, 0, 0);
    Vec3 rearAxle = rear.LocalRotation * Vec3(1, 0, 0);
    // Turning (1, 0, 0) by an angle a about +y gives (cos a, 0, -sin a), hence the minus sign.
    // Spinning the wheel about its own axle leaves this vector alone, so just the steering shows
    // in it.
    EXPECT_NEAR(glm::degrees(std::atan2(-frontAxle.z, frontAxle.x)), bed.Controller->SteerAngleDegrees(), 0.5f);
    EXPECT_NEAR(rearAxle.z, 0.0f, 1e-3f);
    EXPECT_GT(bed.Controller->SteerAngleDegrees(), 5.0f);
}

TEST(VehicleController, TriggerVolumesOnTheRoadDoNotTripTheWheels)
{
    VehicleTestBed bed;
    engine::SceneObject& volume = bed.Rt.CreateObject("PickPoint");
    volume.Tag = "PickPoint";
    // A slab of volume the wheels' rays would meet on their way to the road.
    volume.GetTransform().LocalPosition = Vec3(0, -0.25f, 40);
    // Centred at y = -0.25 and 1.5 high, the slab reaches from -1.0 to 0.5, and along z from 25 to
    // 55. Driving to z = 60 takes both axles right through it.
    auto& box = volume.AddComponent<engine::BoxCollider>(Vec3(10, 1.5f, 30));
    box.IsTrigger = true;
    box.Refresh();
    bed.Controller->StartEngine();
    // Starts above the bus's resting height of about 0, so the first frame replaces it.
    float lowest = 1.0f;
    for (int i = 0; i < 15 * 60 && bed.Position().z < 60.0f; ++i) {
        bed.Controller->Controls = Gas(0.6f);
        bed.Rt.Frame(1.0 / 60.0);
        lowest = std::min(lowest, bed.Position().y);
    }
    EXPECT_GT(bed.Position().z, 60.0f);
    EXPECT_GT(lowest, -0.1f) << "the wheels kept standing on the road inside the volume";
}

TEST(VehicleController, BecomesThePlayersBusWhenEnabledAndTheChaseCameraFollowsIt)
{
    VehicleTestBed bed;
    VehicleSettings& settings = VehicleSettings::Get(bed.Rt);
    EXPECT_EQ(&settings, &VehicleSettings::Get(bed.Rt));
    EXPECT_TRUE(bed.Rt.SurvivesLoads(settings.Owner()));
    // The bed never touches the settings, so the controller must have registered itself when the
    // bus was shown.
    EXPECT_EQ(settings.ActivePlayerVehicle.Get(), bed.Controller);

    engine::SceneObject& cameraObject = bed.Rt.CreateObject("ChaseCamera");
    auto& chase = cameraObject.AddComponent<ChaseCamera>();
    bed.Controller->StartEngine();
    bed.DriveUntilKmh(Gas(1.0f), 30.0f, 30.0);
    bed.Controller->Controls = Gas(1.0f);
    bed.Simulate(3.0);
    Vec3 bus = bed.Position();
    Vec3 camera = cameraObject.GetTransform().Position();
    // Half the set distance and height is enough here, as the camera trails a bus that is still
    // moving.
    EXPECT_LT(camera.z, bus.z - chase.FarDistance * 0.5f) << "behind";
    EXPECT_GT(camera.y, bus.y + chase.FarHeight * 0.5f) << "above";
    Vec3 look = cameraObject.GetTransform().Forward();
    EXPECT_GT(glm::dot(look, glm::normalize(bus - camera)), std::cos(glm::radians(20.0f))) << "the bus well inside the view";

    // Hiding and showing the bus must update the settings at once, with no frame in between.
    bed.Bus->SetActive(false);
    EXPECT_EQ(settings.ActivePlayerVehicle.Get(), nullptr);
    bed.Bus->SetActive(true);
    EXPECT_EQ(settings.ActivePlayerVehicle.Get(), bed.Controller);
}
