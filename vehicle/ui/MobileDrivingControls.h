#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"
#include "vehicle/DrivingTypes.h"
#include "vehicle/SteeringRamp.h"

namespace engine {
class Button;
class DragArea;
class RectTransform;
class SceneObject;
} // namespace engine

namespace vehicle {

class VehicleController;

// Sits on the driving-controls panel and, every frame, writes the active
// player vehicle's Controls from the on-screen controls and from whatever
// the front end reports for the keyboard or a gamepad.
//
// Two sets of touch controls, of which the one chosen in the vehicle
// settings is shown:
//   - arrow buttons: steer left / right (held: steer eases towards full lock
//     by Ramp, more slowly the faster the bus goes, and back to straight
//     when let go), gas and brake;
//   - a steering wheel: a drag area whose picture turns with the finger
//     round its hub, up to MaxWheelDegrees either way for full lock,
//     springing back to the centre when let go; with gas and brake pedals.
// Two more inputs come from outside: the player's keyboard or gamepad
// (SetPlayerInput), whose steer is where the player wants the wheel and is
// eased by Ramp as the arrow buttons are, and a direct one (SetExternalInput:
// a scenario script, the autopilot) that already steers as it means to and
// is taken as it is. Each is combined with the others by taking the stronger.
// When the panel is hidden the vehicle's controls are cleared, so nothing
// stays pressed behind a menu.
class MobileDrivingControls : public engine::Behaviour {
public:
    engine::SceneObject* TouchButtonsPanel = nullptr;
    engine::SceneObject* SteeringWheelPanel = nullptr;

    engine::Button* SteerLeftButton = nullptr;
    engine::Button* SteerRightButton = nullptr;
    engine::Button* GasButton = nullptr;
    engine::Button* BrakeButton = nullptr;
    engine::Button* HandbrakeButton = nullptr;   // optional, shown with either set

    engine::DragArea* SteeringWheel = nullptr;
    engine::RectTransform* SteeringWheelPicture = nullptr;   // turned with the wheel; the drag area's own if null
    engine::Button* WheelGasButton = nullptr;
    engine::Button* WheelBrakeButton = nullptr;

    SteeringRamp Ramp;                 // how held arrows, keys and the pad's stick turn the wheel
    float MaxWheelDegrees = 180.0f;
    float WheelReturnDegreesPerSecond = 540.0f;

    // Direct controls (a script, the autopilot); held until changed.
    void SetExternalInput(const DrivingControls& controls) { external_ = controls; }
    const DrivingControls& ExternalInput() const { return external_; }
    // The keyboard's or gamepad's controls; held until changed. The steer is
    // the target the ramp eases towards.
    void SetPlayerInput(const DrivingControls& controls) { player_ = controls; }
    const DrivingControls& PlayerInput() const { return player_; }
    // What was last written to the vehicle.
    const DrivingControls& CurrentControls() const { return current_; }
    float WheelDegrees() const { return wheelDegrees_; }
    bool IsWheelHeld() const { return wheelPointer_ >= 0; }

    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void ShowChosenScheme();
    // Hooks the wheel's drag events once, also for a wheel assigned after creation.
    void BindWheel();
    DrivingControls TouchControls(float dt, float speedKmh);
    void OnWheelDown(int pointer, engine::Vec2 position);
    void OnWheelDrag(int pointer, engine::Vec2 position);
    void OnWheelUp(int pointer);
    engine::Vec2 WheelCentre() const;
    bool IsWheelScheme() const;

    // The vehicle last driven, so hiding the panel can let go of it without a lookup.
    engine::WeakRef<VehicleController> driven_;
    engine::DragArea* boundWheel_ = nullptr;
    DrivingControls external_;
    DrivingControls player_;
    float playerSteer_ = 0.0f;   // the player's steer after the ramp
    DrivingControls current_;
    float touchSteer_ = 0.0f;
    float wheelDegrees_ = 0.0f;
    float lastFingerDegrees_ = 0.0f;
    int wheelPointer_ = -1;
};

} // namespace vehicle
