#pragma once
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"
#include "engine/ui/UiInput.h"
#include "frontend/DrivingAxes.h"
#include "frontend/InputBindings.h"
#include "frontend/MenuFocus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {
class Runtime;
class Button;
} // namespace engine

namespace frontend {

// Turns SDL input into what the game understands, so that touch, mouse,
// keyboard and gamepad all reach it through the same buttons and controls:
//   - fingers (any number at once) and the mouse (as one more finger) become
//     pointer events of the engine's UiInput, in drawable pixels;
//   - bound keys and gamepad buttons tap interface Buttons found by object
//     path when they go down (once a press; a key's repeats are ignored),
//     hold the ones marked as held until they come up, or call actions;
//   - driving keys, the gamepad's triggers (right gas, left brake) and left
//     stick (steer) become DrivingAxes handed to the driving sink once a
//     frame: the pedals eased here, the steer as asked (the driving controls
//     ease it by the bus's speed); by default the sink is the runtime's
//     active MobileDrivingControls (SetPlayerInput);
//   - the mouse wheel and the camera zoom keys move the chase camera closer
//     or further (VehicleSettings' ChaseZoom, kept for the run only).
// Gamepads are opened as they are plugged in and closed as they go.
class InputRouter {
public:
    using DrivingSink = std::function<void(engine::Runtime&, const DrivingAxes&)>;

    // Pointer ids: the mouse is 0, fingers count up from 1.
    static constexpr int MousePointer = 0;
    // How fast keyboard pedals ease in and out, per second.
    static constexpr float PedalRate = 4.0f;
    static constexpr float PedalReleaseRate = 6.0f;
    // How much of the camera's close-to-far range one notch of the mouse wheel moves.
    static constexpr float ZoomPerWheelNotch = 0.25f;
    static constexpr float TriggerDeadZone = 0.05f;
    static constexpr float StickDeadZone = 0.15f;

    explicit InputRouter(engine::Runtime& runtime);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    InputBindings& Bindings() { return bindings_; }
    engine::UiInput& Ui() { return ui_; }

    // Mouse positions come in window units, touches normalised to 0..1;
    // both are turned into drawable pixels with these.
    void SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    void HandleEvent(const SDL_Event& event);
    // Once a frame, after the events: eases keyboard driving, reads gamepad
    // axes and hands the result to the sink.
    void Update(double dt);
    const DrivingAxes& Driving() const { return driving_; }
    void SetDrivingSink(DrivingSink sink) { sink_ = std::move(sink); }
    // Lets go of every pointer, held button and driving key (the window lost focus).
    void ReleaseAll();
    // While blocked, something covers the whole screen (a full-screen ad, as
    // on a phone) and the game gets no input: pointers, keys and pad buttons
    // are dropped, what was held is let go and the driving axes read zero.
    void SetBlocked(bool blocked);
    bool IsBlocked() const { return isBlocked_; }

    int GamepadCount() const { return static_cast<int>(pads_.size()); }

private:
    void PressBinding(const InputBindings::Binding& binding, int pointerId);
    void ZoomBy(float change);
    void ToggleZoom();
    void ReleaseBinding(int pointerId);
    void SetDrivingHeld(DrivingKey what, int sourceId, bool held);
    bool IsDrivingHeld(DrivingKey what) const;
    int FingerPointer(int64_t fingerId, bool create);
    engine::Vec2 FromWindow(float x, float y) const;
    static float MoveTowards(float value, float target, float step);

    engine::Runtime& runtime_;
    // On a menu, the arrows, Enter and Esc (d-pad, A and B) move among its buttons first.
    MenuFocus menuFocus_{runtime_};
    engine::UiInput ui_;
    InputBindings bindings_;
    DrivingSink sink_;
    std::map<int, engine::WeakRef<engine::Button>> heldButtons_;   // by the key's or pad button's pointer id
    std::map<int64_t, int> fingers_;
    std::set<std::pair<int, int>> drivingHeld_;   // (DrivingKey, source id)
    std::map<int32_t, SDL_GameController*> pads_;
    DrivingAxes driving_;
    float keyGas_ = 0.0f;
    float keyBrake_ = 0.0f;
    int nextFinger_ = 1;
    bool isBlocked_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float drawableWidth_ = 1280.0f;
    float drawableHeight_ = 720.0f;
};

} // namespace frontend
