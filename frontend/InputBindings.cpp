/*
 * Keeps the lookup tables that say what a key or gamepad button does. The Bind functions turn a
 * name into SDL's code first, then drop that code from the other two tables of its device and
 * store it in their own, so a code has one meaning at a time. Binding it again replaces the old
 * meaning. InputRouter searches the tables with the codes that arrive in SDL events.
 */
#include "frontend/InputBindings.h"

#include <SDL.h>

namespace frontend {

// SDL ignores letter case here and gives a letter its lowercase code: "W" and "w" both become 119.
// A key event's keysym.sym holds the same number, so the tables can be searched with it directly.
std::optional<int> InputBindings::KeyCode(const std::string& keyName)
{
    SDL_Keycode k = SDL_GetKeyFromName(keyName.c_str());
    if (k == SDLK_UNKNOWN)
        return std::nullopt;
    return static_cast<int>(k);
}

std::optional<int> InputBindings::GamepadButton(const std::string& buttonName)
{
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(buttonName.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID)
        return std::nullopt;
    return static_cast<int>(b);
}

bool InputBindings::BindKey(const std::string& keyName, const std::string& buttonPath)
{
    auto k = KeyCode(keyName);
    // The name is resolved before a table is touched, so a false return leaves the earlier
    // bindings as they were.
    if (!k)
        return false;
    drivingKeys_.erase(*k);
    zoomKeys_.erase(*k);
    keys_[*k] = Binding{buttonPath, nullptr};
    return true;
}

bool InputBindings::BindKeyAction(const std::string& keyName, std::function<void()> action)
{
    auto k = KeyCode(keyName);
    if (!k)
        return false;
    drivingKeys_.erase(*k);
    zoomKeys_.erase(*k);
    // The empty path is not looked up as long as action is callable: the router runs a callable
    // Action and ignores the path.
    keys_[*k] = Binding{"", std::move(action)};
    return true;
}

bool InputBindings::BindDrivingKey(const std::string& keyName, DrivingKey what)
{
    auto k = KeyCode(keyName);
    if (!k)
        return false;
    keys_.erase(*k);
    zoomKeys_.erase(*k);
    drivingKeys_[*k] = what;
    return true;
}

bool InputBindings::BindGamepadButton(const std::string& buttonName, const std::string& buttonPath)
{
    auto b = GamepadButton(buttonName);
    if (!b)
        return false;
    drivingPads_.erase(*b);
    zoomPads_.erase(*b);
    pads_[*b] = Binding{buttonPath, nullptr};
    return true;
}

bool InputBindings::BindGamepadAction(const std::string& buttonName, std::function<void()> action)
{
    auto b = GamepadButton(buttonName);
    if (!b)
        return false;
    drivingPads_.erase(*b);
    zoomPads_.erase(*b);
    pads_[*b] = Binding{"", std::move(action)};
    return true;
}

bool InputBindings::BindGamepadDriving(const std::string& buttonName, DrivingKey what)
{
    auto b = GamepadButton(buttonName);
    if (!b)
        return false;
    pads_.erase(*b);
    zoomPads_.erase(*b);
    drivingPads_[*b] = what;
    return true;
}

bool InputBindings::BindCameraZoomKey(const std::string& keyName)
{
    auto k = KeyCode(keyName);
    if (!k)
        return false;
    // Without these erasures a key that used to drive would go on driving, since the router asks
    // the driving table before the zoom set.
    keys_.erase(*k);
    drivingKeys_.erase(*k);
    zoomKeys_.insert(*k);
    return true;
}

bool InputBindings::BindCameraZoomGamepad(const std::string& buttonName)
{
    auto b = GamepadButton(buttonName);
    if (!b)
        return false;
    pads_.erase(*b);
    drivingPads_.erase(*b);
    zoomPads_.insert(*b);
    return true;
}

// The mark belongs to the path, so it covers whichever keys and pad buttons are bound to it,
// before or after this call.
void InputBindings::HoldButton(const std::string& buttonPath) { heldButtons_.insert(buttonPath); }

void InputBindings::Clear()
{
    keys_.clear();
    pads_.clear();
    drivingKeys_.clear();
    drivingPads_.clear();
    zoomKeys_.clear();
    zoomPads_.clear();
    heldButtons_.clear();
}

// Adds to what is already bound instead of starting afresh; only the codes named here lose an
// earlier meaning.
void InputBindings::UseDefaultDrivingKeys()
{
    BindDrivingKey("Up", DrivingKey::Gas);
    BindDrivingKey("W", DrivingKey::Gas);
    BindDrivingKey("Down", DrivingKey::Brake);
    BindDrivingKey("S", DrivingKey::Brake);
    BindDrivingKey("Left", DrivingKey::SteerLeft);
    BindDrivingKey("A", DrivingKey::SteerLeft);
    BindDrivingKey("Right", DrivingKey::SteerRight);
    BindDrivingKey("D", DrivingKey::SteerRight);
    BindDrivingKey("Space", DrivingKey::Handbrake);
    BindGamepadDriving("rightshoulder", DrivingKey::Handbrake);
    BindCameraZoomKey("V");
    BindCameraZoomGamepad("rightstick");
    // The horn sounds for as long as its key is held, as under a finger.
    HoldButton("PlayCanvas/PlayPanel/HornButton");
}

// The pointer leads into the map, so it is good until that key moves to another table or Clear
// runs.
const InputBindings::Binding* InputBindings::ForKey(int keyCode) const
{
    auto it = keys_.find(keyCode);
    return it == keys_.end() ? nullptr : &it->second;
}

const InputBindings::Binding* InputBindings::ForGamepadButton(int button) const
{
    auto it = pads_.find(button);
    return it == pads_.end() ? nullptr : &it->second;
}

std::optional<DrivingKey> InputBindings::DrivingForKey(int keyCode) const
{
    auto it = drivingKeys_.find(keyCode);
    if (it == drivingKeys_.end())
        return std::nullopt;
    return it->second;
}

std::optional<DrivingKey> InputBindings::DrivingForGamepadButton(int button) const
{
    auto it = drivingPads_.find(button);
    if (it == drivingPads_.end())
        return std::nullopt;
    return it->second;
}

} // namespace frontend
