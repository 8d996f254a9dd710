#pragma once
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"

#include <map>

namespace engine {

class Runtime;
class SceneObject;
class Button;
class Slider;
class DragArea;

// Turns pointer events (mouse or touches, in screen pixels) into presses of
// the interface elements of the active canvases. Owned by whoever feeds the
// input: the front end, or a test.
//
// The element hit is the topmost raycast target under the pointer: canvases
// by sort order, then scene order within a canvas (later siblings, and
// children over their parents, are on top). A raycast target is an element
// with a Button, Slider or DragArea, or an Image (or Text) that catches
// pointers. The hit element, or its nearest parent, that has a Button,
// Slider or DragArea takes the pointer; a plain image just blocks it.
//
// Each pointer holds what it went down on until it goes up, even when it
// slides off (a thumb drifting off the gas pedal keeps the gas on). Going
// up away from a button lets go without a click.
class UiInput {
public:
    explicit UiInput(Runtime& runtime) : runtime_(runtime) {}

    void PointerDown(int pointerId, Vec2 px);
    void PointerMove(int pointerId, Vec2 px);
    void PointerUp(int pointerId, Vec2 px);
    // Lets go of everything held (the window lost focus).
    void CancelAll();

    // The topmost raycast target under a point, or null.
    SceneObject* HitTest(Vec2 px) const;
    bool IsPointerDown(int pointerId) const { return held_.count(pointerId) != 0; }
    int PointersDown() const { return static_cast<int>(held_.size()); }

private:
    struct Held {
        WeakRef<Button> HeldButton;
        WeakRef<Slider> HeldSlider;
        WeakRef<DragArea> HeldArea;
    };

    Runtime& runtime_;
    std::map<int, Held> held_;
};

} // namespace engine
