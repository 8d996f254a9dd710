#pragma once
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Runtime;
} // namespace engine

namespace frontend {

// Keyboard and gamepad on the menus: the arrows (or the d-pad) move a
// visible focus among the buttons of the panel on top that can be pressed,
// Enter (or A) presses the focused one and Esc (or B) presses that panel's
// back button where it has one. The panel on top is the last shown child of
// the first of the menu canvases that holds a button to press (the pop-up's
// canvas before the menu's). Outside the menus nothing is taken, so the play
// screen's keys work as before.
class MenuFocus {
public:
    enum class Move { Up, Down, Left, Right, Press, Back };

    // Canvases searched for the panel on top, first match wins.
    static inline const std::vector<std::string> Canvases{"MenuPopUpCanvas", "MenuCanvas"};

    explicit MenuFocus(engine::Runtime& runtime) : runtime_(runtime) {}

    // True when a menu took the move.
    bool Handle(Move move);
    // The button the focus is on, or null.
    engine::SceneObject* Focused() const;

private:
    engine::SceneObject* TopPanel() const;
    std::vector<engine::Button*> Pressable(engine::SceneObject& panel) const;
    void FocusOn(engine::SceneObject& button);

    engine::Runtime& runtime_;
    engine::WeakRef<engine::SceneObject> focused_;
    engine::WeakRef<engine::SceneObject> frame_;
};

} // namespace frontend
