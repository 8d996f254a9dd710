#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <functional>
#include <vector>

namespace engine {

enum class ButtonVisualState { Normal, Pressed, Disabled };

// A pressable element. The scene binds handlers (with their arguments) to
// its press, release and click events.
//
// Press then Release fires the release handlers, then the click handlers.
// Several pointers may hold a button at once; it is released when the last
// one lets go. Nothing fires while the button is not interactable or not
// active in the hierarchy. If it is switched off or hidden while held it lets
// go at once: the release handlers run (so a held pedal never sticks) but no
// click does. A disabled button is the same as one switched off, but keeps
// its interactable setting and its look for when it is enabled again.
class Button : public Component {
public:
    Vec4 NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void AddOnClick(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    void AddOnPress(std::function<void()> handler) { onPress_.push_back(std::move(handler)); }
    void AddOnRelease(std::function<void()> handler) { onRelease_.push_back(std::move(handler)); }
    void RemoveAllHandlers();

    bool IsInteractable() const { return isInteractable_; }
    void SetInteractable(bool interactable);
    bool IsEnabled() const { return isEnabled_; }
    void SetEnabled(bool enabled);
    // Enabled, interactable and active in the hierarchy.
    bool CanBePressed() const;

    void Press(int pointer = 0);
    void Release(int pointer = 0);
    // Lets go without a click: the pointer was lifted somewhere else.
    void Cancel(int pointer = 0);
    void Click();
    bool IsPressed() const { return !pointers_.empty(); }

    ButtonVisualState VisualState() const;
    // The tint the front end multiplies the button's image colour by.
    Vec4 CurrentColor() const;

protected:
    void OnHierarchyActiveChanged(bool active) override;

private:
    void LetGo(int pointer, bool click);
    void ForceRelease();
    static void Fire(const std::vector<std::function<void()>>& handlers);

    bool isInteractable_ = true;
    bool isEnabled_ = true;
    std::vector<int> pointers_;
    std::vector<std::function<void()>> onClick_;
    std::vector<std::function<void()>> onPress_;
    std::vector<std::function<void()>> onRelease_;
};

} // namespace engine
