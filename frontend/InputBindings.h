#pragma once
#include "frontend/DrivingAxes.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace frontend {

// The app's table of what keys and gamepad buttons do. A binding either
// presses the interface Button at an object path, calls an action, drives
// (gas, brake, steer, handbrake) or moves the chase camera closer or further.
//
// A key acts when it goes down, as players expect of a key: the button at
// its path ("PlayCanvas/PlayPanel/EngineButton") is tapped then, pressed,
// let go and clicked at once, and nothing more happens while the key is held
// or when it comes up. A button marked as held (HoldButton: the horn) is
// pressed while the key is down and let go when it comes up instead, as a
// finger holds it.
//
// Keys are named as SDL names them ("E", "Escape", "Space", "Left", "F1"),
// gamepad buttons as SDL's controller database does ("a", "b", "x", "y",
// "start", "back", "leftshoulder", "dpup"). Bind* returns false for a name
// SDL does not know.
class InputBindings {
public:
    struct Binding {
        std::string ButtonPath;
        std::function<void()> Action;
    };

    bool BindKey(const std::string& keyName, const std::string& buttonPath);
    bool BindKeyAction(const std::string& keyName, std::function<void()> action);
    bool BindDrivingKey(const std::string& keyName, DrivingKey what);
    bool BindGamepadButton(const std::string& buttonName, const std::string& buttonPath);
    bool BindGamepadAction(const std::string& buttonName, std::function<void()> action);
    bool BindGamepadDriving(const std::string& buttonName, DrivingKey what);
    // The key or pad button switches the chase camera between its close and far view.
    bool BindCameraZoomKey(const std::string& keyName);
    bool BindCameraZoomGamepad(const std::string& buttonName);
    // The button at this path is held while its key or pad button is down.
    void HoldButton(const std::string& buttonPath);
    void Clear();

    // Arrows and WASD steer, accelerate and brake; Space is the handbrake;
    // the gamepad's right shoulder button is its handbrake; V and the pad's
    // right stick click switch the camera distance; the horn is held.
    void UseDefaultDrivingKeys();

    // Lookups by SDL key code and controller button number.
    const Binding* ForKey(int keyCode) const;
    const Binding* ForGamepadButton(int button) const;
    std::optional<DrivingKey> DrivingForKey(int keyCode) const;
    std::optional<DrivingKey> DrivingForGamepadButton(int button) const;
    bool IsCameraZoomKey(int keyCode) const { return zoomKeys_.count(keyCode) > 0; }
    bool IsCameraZoomGamepadButton(int button) const { return zoomPads_.count(button) > 0; }
    bool IsHeldButton(const std::string& buttonPath) const { return heldButtons_.count(buttonPath) > 0; }

    static std::optional<int> KeyCode(const std::string& keyName);
    static std::optional<int> GamepadButton(const std::string& buttonName);

private:
    std::map<int, Binding> keys_;
    std::map<int, Binding> pads_;
    std::map<int, DrivingKey> drivingKeys_;
    std::map<int, DrivingKey> drivingPads_;
    std::set<int> zoomKeys_;
    std::set<int> zoomPads_;
    std::set<std::string> heldButtons_;
};

} // namespace frontend
