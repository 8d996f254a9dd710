#pragma once
#include "frontend/DrivingAxes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace frontend {

// The app's table of what keys and gamepad buttons do. A binding either
// holds the interface Button at an object path ("PlayCanvas/PlayPanel/EngineButton"
// is pressed while E is held and clicked when it is let go, exactly as a
// finger would), calls an action, or drives (gas, brake, steer, handbrake).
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
    void Clear();

    // Arrows and WASD steer, accelerate and brake; Space is the handbrake;
    // the gamepad's right shoulder button is its handbrake.
    void UseDefaultDrivingKeys();

    // Lookups by SDL key code and controller button number.
    const Binding* ForKey(int keyCode) const;
    const Binding* ForGamepadButton(int button) const;
    std::optional<DrivingKey> DrivingForKey(int keyCode) const;
    std::optional<DrivingKey> DrivingForGamepadButton(int button) const;

    static std::optional<int> KeyCode(const std::string& keyName);
    static std::optional<int> GamepadButton(const std::string& buttonName);

private:
    std::map<int, Binding> keys_;
    std::map<int, Binding> pads_;
    std::map<int, DrivingKey> drivingKeys_;
    std::map<int, DrivingKey> drivingPads_;
};

} // namespace frontend
