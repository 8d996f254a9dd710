#pragma once
#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "vehicle/DrivingTypes.h"
#include "vehicle/VehicleTuning.h"
#include "vehicle/WheelSetup.h"

#include <memory>
#include <vector>

class btRaycastVehicle;
class btRigidBody;

namespace engine {
class AudioSource;
class PhysicsBody;
}

namespace vehicle {

class VehicleRaycaster;

// The bus's driving: a Bullet raycast vehicle on the PhysicsBody of its own
// object, with an engine, a gearbox, brakes and speed-sensitive steering.
//
// Controls is read only in OnFixedStep, so input changes between frames take
// effect at the next physics step. The engine does not run before
// StartEngine(); with it off nothing drives and a stopped bus is held.
// Gas drives in the direction of the selected gear (forward gears forward,
// reverse backwards); brake always brakes and, at a standstill, holds the
// bus; nothing reverses by itself. With IsSemiAutomaticGear the box shifts
// among the forward gears by rpm; otherwise it stays in the gear chosen.
// While the body is kinematic the vehicle is taken out of the world and the
// bus stays where its transform puts it.
//
// The engine sound is a looping source on the child "All Audio Sources"
// (made if the scene did not); hiding that child mutes the engine.
class VehicleController : public engine::Behaviour {
public:
    VehicleController();
    ~VehicleController() override;

    VehicleTuning Tuning;
    std::vector<WheelSetup> Wheels;
    bool IsPlayerVehicle = true;          // becomes the ActivePlayerVehicle when enabled
    DrivingControls Controls;             // set by player input and tests; read only by the physics step
    engine::AudioClipPtr EngineClip;      // looped engine sound; pitch follows the revs

    void StartEngine();
    void KillEngine();
    bool IsEngineRunning() const { return engineRunning_; }
    float GasInput() const { return gasApplied_; }   // throttle actually applied, 0..1

    bool IsSemiAutomaticGear = false;     // shifts among the forward gears by itself
    bool IsNeutral = false;
    void ChangeGear(int gear);            // 0 = first forward gear, -1 = reverse
    int CurrentGear() const { return gear_; }
    IndicatorState Indicator = IndicatorState::Off;

    float SpeedKmh() const;               // signed: negative when rolling backwards
    float EngineRpm() const { return rpm_; }
    float SteerAngleDegrees() const;      // of the front wheels, for the renderer
    float WheelSpinDegrees(size_t wheel) const;
    engine::AudioSource* EngineAudio() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    engine::PhysicsBody* Body() const;
    bool BuildVehicle();
    void DestroyVehicle();
    void SetInWorld(bool inWorld);
    void UpdateGearbox(float speedKmh, float dt);
    float GearRatio() const;
    float PoweredWheelRadius() const;
    float TorqueAt(float rpm) const;
    void ApplyDriving(float speedKmh, float dt);
    void EnsureAudio();

    std::unique_ptr<VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;
    engine::WeakRef<engine::PhysicsBody> body_;
    engine::WeakRef<engine::AudioSource> audio_;
    std::vector<engine::Quat> visualBaseRotations_;
    bool inWorld_ = false;
    bool engineRunning_ = false;
    int gear_ = 0;
    float rpm_ = 0.0f;
    float gasApplied_ = 0.0f;
    float steer_ = 0.0f;          // radians, positive to the right
    float shiftPause_ = 0.0f;     // seconds left
};

} // namespace vehicle
