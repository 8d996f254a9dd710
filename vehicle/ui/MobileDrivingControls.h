#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"
#include "vehicle/DrivingTypes.h"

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
//   - arrow buttons: steer left / right (held: steer eases towards full lock,
//     and back to straight when let go), gas and brake;
//   - a steering wheel: a drag area whose picture turns with the finger
//     round its centre, up to MaxWheelDegrees either way for full lock,
//     springing back to the centre when let go; with gas and brake pedals.
// Each control is combined with the external input by taking the stronger.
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

    float SteerSpeed = 2.5f;          // of the -1..1 range per second, towards a held side
    float SteerReturnSpeed = 4.0f;    // back to straight
    float MaxWheelDegrees = 450.0f;
    float WheelReturnDegreesPerSecond = 900.0f;

    // The keyboard's or gamepad's controls for this frame; held until changed.
    void SetExternalInput(const DrivingControls& controls) { external_ = controls; }
    const DrivingControls& ExternalInput() const { return external_; }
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
    DrivingControls TouchControls(float dt);
    void OnWheelDown(int pointer, engine::Vec2 position);
    void OnWheelDrag(int pointer, engine::Vec2 position);
    void OnWheelUp(int pointer);
    engine::Vec2 WheelCentre() const;
    bool IsWheelScheme() const;

    // The vehicle last driven, so hiding the panel can let go of it without a lookup.
    engine::WeakRef<VehicleController> driven_;
    engine::DragArea* boundWheel_ = nullptr;
    DrivingControls external_;
    DrivingControls current_;
    float touchSteer_ = 0.0f;
    float wheelDegrees_ = 0.0f;
    float lastFingerDegrees_ = 0.0f;
    int wheelPointer_ = -1;
};

} // namespace vehicle
