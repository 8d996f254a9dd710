/*
 * Turns SDL events into pointer calls, button presses, camera zoom and driving axes. HandleEvent
 * acts on most input at once but only records which driving keys are down; Update, run after the
 * frame's events, eases those into pedals, mixes in the pads' axes and calls the sink. What is
 * held is remembered by pointer id in heldButtons_ and drivingHeld_, so a release finds what its
 * own press began. ReleaseAll empties that record, and SetBlocked calls it before shutting input
 * out.
 */
#include "frontend/InputRouter.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "vehicle/VehicleSettings.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace frontend {

namespace {

// Keys and pad buttons hold interface buttons with pointer ids no finger uses.
// Keyed by the key code the bindings use (a scan code may be unknown for some keys).
int KeyPointer(SDL_Keycode k)
{
    // SDL key codes are either characters, at most 0x10FFFF and so within 21 bits, or scan codes
    // marked by a high bit. The mark moves down to 1 << 21 to keep the two kinds apart: W (119)
    // gives -16777335, Up (scan code 82) gives -18874450.
    const int low = static_cast<int>(k & 0x1FFFFF);
    return -(1 << 24) - low - ((k & SDLK_SCANCODE_MASK) ? (1 << 21) : 0);
}
// Starts below the lowest key id, and 64 ids per pad leave room for SDL's button numbers: button 2
// of pad 1 gives -67108930.
int PadPointer(int32_t pad, int button) { return -(1 << 26) - pad * 64 - button; }

// The keys and pad buttons that move about a menu; the letters stay the driver's.
std::optional<MenuFocus::Move> MenuMoveForKey(SDL_Keycode k)
{
    switch (k) {
    case SDLK_UP: return MenuFocus::Move::Up;
    case SDLK_DOWN: return MenuFocus::Move::Down;
    case SDLK_LEFT: return MenuFocus::Move::Left;
    case SDLK_RIGHT: return MenuFocus::Move::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return MenuFocus::Move::Press;
    case SDLK_ESCAPE: return MenuFocus::Move::Back;
    default: return std::nullopt;
    }
}
std::optional<MenuFocus::Move> MenuMoveForPad(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return MenuFocus::Move::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return MenuFocus::Move::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return MenuFocus::Move::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return MenuFocus::Move::Right;
    case SDL_CONTROLLER_BUTTON_A: return MenuFocus::Move::Press;
    case SDL_CONTROLLER_BUTTON_B: return MenuFocus::Move::Back;
    default: return std::nullopt;
    }
}

// Rescales what lies beyond the zone so that the output starts from 0 at its edge instead of
// jumping: with a zone of 0.15, 0.575 gives 0.425 / 0.85 = 0.5. The cap matters for a stick's
// -32768, which is just past -1 after scaling.
float DeadZone(float v, float zone)
{
    const float a = std::fabs(v);
    if (a <= zone)
        return 0.0f;
    return std::copysign(std::min(1.0f, (a - zone) / (1.0f - zone)), v);
}

float Stronger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

} // namespace

InputRouter::InputRouter(engine::Runtime& runtime) : runtime_(runtime), ui_(runtime) {}

InputRouter::~InputRouter()
{
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
}

// A window 1280 wide with 2560 drawable pixels gives a scale of 2, so a mouse x of 100 becomes
// 200. A window size of zero falls back to 1 instead of dividing by zero.
void InputRouter::SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight)
{
    scaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    drawableWidth_ = static_cast<float>(drawableWidth);
    drawableHeight_ = static_cast<float>(drawableHeight);
}

engine::Vec2 InputRouter::FromWindow(float x, float y) const { return {x * scaleX_, y * scaleY_}; }

// Only a finger going down passes create. A move or lift of a finger that is not on record, as
// after ReleaseAll, gets -1 and is dropped by the caller. Ids stay positive and start again at 1
// after 1000000.
int InputRouter::FingerPointer(int64_t fingerId, bool create)
{
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    const int id = nextFinger_++;
    if (nextFinger_ > 1000000)
        nextFinger_ = 1;
    fingers_[fingerId] = id;
    return id;
}

void InputRouter::PressBinding(const InputBindings::Binding& binding, int pointerId)
{
    if (binding.Action) {
        binding.Action();
        return;
    }
    engine::SceneObject* target = runtime_.FindByPath(binding.ButtonPath);
    engine::Button* button = target ? target->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->CanBePressed())
        return;
    if (!bindings_.IsHeldButton(binding.ButtonPath)) {
        // A key acts when it goes down: a whole tap now, nothing on the way up.
        button->Press(pointerId);
        button->Release(pointerId);
        return;
    }
    heldButtons_[pointerId] = engine::WeakRef<engine::Button>::From(button);
    button->Press(pointerId);
}

void InputRouter::ZoomBy(float change)
{
    float& zoom = vehicle::VehicleSettings::Get(runtime_).ChaseZoom;
    zoom = std::clamp(zoom + change, 0.0f, 1.0f);
}

void InputRouter::ToggleZoom()
{
    // Short of half way counts as close: the key goes to the far view, otherwise to the close one.
    float& zoom = vehicle::VehicleSettings::Get(runtime_).ChaseZoom;
    zoom = zoom < 0.5f ? 1.0f : 0.0f;
}

void InputRouter::ReleaseBinding(int pointerId)
{
    auto it = heldButtons_.find(pointerId);
    if (it == heldButtons_.end())
        return;
    engine::WeakRef<engine::Button> held = it->second;
    heldButtons_.erase(it);
    // The button the key went down on is the one let go, even if the scene moved on.
    if (engine::Button* b = held.Get())
        b->Release(pointerId);
}

// Sources are kept apart so that two keys for one action work together: with Up and W both down,
// letting go of W leaves Up's entry and the gas stays on.
void InputRouter::SetDrivingHeld(DrivingKey what, int sourceId, bool held)
{
    if (held)
        drivingHeld_.insert({static_cast<int>(what), sourceId});
    else
        drivingHeld_.erase({static_cast<int>(what), sourceId});
}

bool InputRouter::IsDrivingHeld(DrivingKey what) const
{
    // Pairs sort by action and then by source, so searching from the smallest int lands on this
    // action's first source if it has one; the check on first rejects an entry of a later action.
    auto it = drivingHeld_.lower_bound({static_cast<int>(what), std::numeric_limits<int>::min()});
    return it != drivingHeld_.end() && it->first == static_cast<int>(what);
}

void InputRouter::HandleEvent(const SDL_Event& e)
{
    // Pads plugged in or pulled out while blocked still have to be followed, or pads_ would be out
    // of date when input returns.
    if (isBlocked_ && e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED)
        return;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as made-up mouse events; the finger events are the real ones.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            ui_.PointerDown(MousePointer, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        else
            ui_.PointerUp(MousePointer, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEWHEEL: {
        // Rolling the wheel away from you brings the camera in, as in a map view.
        float notches = static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches != 0.0f)
            ZoomBy(-notches * ZoomPerWheelNotch);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            ui_.PointerMove(MousePointer, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const engine::Vec2 px(e.tfinger.x * drawableWidth_, e.tfinger.y * drawableHeight_);
        const int64_t key = static_cast<int64_t>(e.tfinger.fingerId) ^ (static_cast<int64_t>(e.tfinger.touchId) << 32);
        if (e.type == SDL_FINGERDOWN) {
            ui_.PointerDown(FingerPointer(key, true), px);
        } else if (e.type == SDL_FINGERMOTION) {
            if (int id = FingerPointer(key, false); id >= 0)
                ui_.PointerMove(id, px);
        } else if (int id = FingerPointer(key, false); id >= 0) {
            ui_.PointerUp(id, px);
            fingers_.erase(key);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key's repeats would otherwise flip the zoom back and forth and tap buttons again.
        if (e.key.repeat)
            break;
        const bool down = e.type == SDL_KEYDOWN;
        const int pointer = KeyPointer(e.key.keysym.sym);
        // Only a press is offered to the menu. A release carries on below, so a key held since
        // before the menu took over is still let go.
        if (const auto move = MenuMoveForKey(e.key.keysym.sym); down && move && menuFocus_.Handle(*move))
            break;
        if (auto d = bindings_.DrivingForKey(e.key.keysym.sym)) {
            SetDrivingHeld(*d, pointer, down);
        } else if (bindings_.IsCameraZoomKey(e.key.keysym.sym)) {
            if (down)
                ToggleZoom();
        } else if (const auto* b = bindings_.ForKey(e.key.keysym.sym)) {
            if (down)
                PressBinding(*b, pointer);
            else
                ReleaseBinding(pointer);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event which is a device index, while the removal and button events carry the
        // instance id, so pads_ is keyed by the latter.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // Opening a pad twice adds a reference in SDL; the close gives back the extra one and
            // leaves the pad open.
            if (pads_.count(id))
                SDL_GameControllerClose(pad);
            else
                pads_[id] = pad;
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // A pad pulled out mid-press must not leave its buttons held.
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                ReleaseBinding(PadPointer(e.cdevice.which, b));
                // Clears this source from each action in turn, as the button may have been rebound
                // since it went down. An action numbered after Handbrake would be missed.
                for (int k = 0; k <= static_cast<int>(DrivingKey::Handbrake); ++k)
                    SetDrivingHeld(static_cast<DrivingKey>(k), PadPointer(e.cdevice.which, b), false);
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const int pointer = PadPointer(e.cbutton.which, e.cbutton.button);
        if (const auto move = MenuMoveForPad(e.cbutton.button); down && move && menuFocus_.Handle(*move))
            break;
        if (auto d = bindings_.DrivingForGamepadButton(e.cbutton.button)) {
            SetDrivingHeld(*d, pointer, down);
        } else if (bindings_.IsCameraZoomGamepadButton(e.cbutton.button)) {
            if (down)
                ToggleZoom();
        } else if (const auto* b = bindings_.ForGamepadButton(e.cbutton.button)) {
            if (down)
                PressBinding(*b, pointer);
            else
                ReleaseBinding(pointer);
        }
        break;
    }
    default:
        break;
    }
}

float InputRouter::MoveTowards(float value, float target, float step)
{
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

void InputRouter::Update(double dt)
{
    if (isBlocked_) {
        keyGas_ = keyBrake_ = 0.0f;
        driving_ = DrivingAxes{};
        // The sink is still called, so the receiver gets zeros and is not left with the last axes
        // it was given.
        if (sink_)
            sink_(runtime_, driving_);
        return;
    }
    // A long frame counts as a quarter of a second at most, and negative time as none. At 60
    // frames a second a pressed pedal gains about 0.067 a frame and is full after 0.25 s;
    // released, it is back at zero in about 0.17 s.
    const float t = static_cast<float>(std::clamp(dt, 0.0, 0.25));
    const float gasTarget = IsDrivingHeld(DrivingKey::Gas) ? 1.0f : 0.0f;
    const float brakeTarget = IsDrivingHeld(DrivingKey::Brake) ? 1.0f : 0.0f;
    const float steerTarget = (IsDrivingHeld(DrivingKey::SteerRight) ? 1.0f : 0.0f) - (IsDrivingHeld(DrivingKey::SteerLeft) ? 1.0f : 0.0f);
    keyGas_ = MoveTowards(keyGas_, gasTarget, (gasTarget > keyGas_ ? PedalRate : PedalReleaseRate) * t);
    keyBrake_ = MoveTowards(keyBrake_, brakeTarget, (brakeTarget > keyBrake_ ? PedalRate : PedalReleaseRate) * t);

    DrivingAxes axes;
    axes.Gas = keyGas_;
    axes.Brake = keyBrake_;
    // The steer goes out as asked: the driving controls turn the wheel
    // towards it at a rate that falls with the bus's speed.
    axes.Steer = steerTarget;
    axes.IsHandbrake = IsDrivingHeld(DrivingKey::Handbrake);
    for (auto& [id, pad] : pads_) {
        const float scale = 1.0f / 32767.0f;
        const float gas = DeadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) * scale, TriggerDeadZone);
        const float brake = DeadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) * scale, TriggerDeadZone);
        const float steer = DeadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) * scale, StickDeadZone);
        // Sources are not added up: the strongest one counts, so half a trigger under a fully
        // eased key changes nothing.
        axes.Gas = std::max(axes.Gas, gas);
        axes.Brake = std::max(axes.Brake, brake);
        axes.Steer = Stronger(axes.Steer, steer);
    }
    driving_ = axes;
    if (sink_)
        sink_(runtime_, driving_);
}

void InputRouter::SetBlocked(bool blocked)
{
    // Done only on the change to blocked. Key releases are dropped from then on, so anything still
    // on record would stay held after unblocking.
    if (blocked && !isBlocked_)
        ReleaseAll();
    isBlocked_ = blocked;
}

void InputRouter::ReleaseAll()
{
    ui_.CancelAll();
    fingers_.clear();
    auto held = heldButtons_;
    heldButtons_.clear();
    // Focus lost is not a click: let go without firing the button's click.
    for (auto& [pointer, ref] : held)
        if (engine::Button* b = ref.Get())
            b->Cancel(pointer);
    // keyGas_ and keyBrake_ are left alone, so unless input is blocked the pedals ease back over
    // the next updates.
    drivingHeld_.clear();
}

} // namespace frontend
