/*
 * Tracks which pointers hold a button and turns their coming and going into handler calls. Press
 * adds a pointer; Release and Cancel share LetGo, which removes one, and ForceRelease drops them
 * all once the button can no longer be used. The pointer list is updated before handlers run, so a
 * handler that calls back in sees the new state.
 */
#include "engine/ui/Button.h"

#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {

void Button::RemoveAllHandlers()
{
    onClick_.clear();
    onPress_.clear();
    onRelease_.clear();
}

void Button::SetInteractable(bool interactable)
{
    if (isInteractable_ == interactable)
        return;
    isInteractable_ = interactable;
    if (!interactable)
        ForceRelease();
}

void Button::SetEnabled(bool enabled)
{
    if (isEnabled_ == enabled)
        return;
    isEnabled_ = enabled;
    if (!enabled)
        ForceRelease();
}

bool Button::CanBePressed() const
{
    return isEnabled_ && isInteractable_ && !IsPendingDestroy() && Owner().IsActiveInHierarchy();
}

void Button::Press(int pointer)
{
    if (!CanBePressed())
        return;
    if (std::find(pointers_.begin(), pointers_.end(), pointer) != pointers_.end())
        return;
    pointers_.push_back(pointer);
    if (pointers_.size() == 1)
        Fire(onPress_);
}

void Button::Release(int pointer) { LetGo(pointer, true); }
void Button::Cancel(int pointer) { LetGo(pointer, false); }

void Button::Click()
{
    // A click from a script uses a pointer id no finger has.
    constexpr int scriptPointer = -1000;
    // While another pointer holds the button, this pair neither presses nor clicks: Release finds
    // that pointer still in the list.
    Press(scriptPointer);
    Release(scriptPointer);
}

void Button::LetGo(int pointer, bool click)
{
    auto it = std::find(pointers_.begin(), pointers_.end(), pointer);
    if (it == pointers_.end())
        return;
    pointers_.erase(it);
    // With pointers 1 and 2 down, lifting 1 stops here; lifting 2 goes on to the handlers.
    if (!pointers_.empty() || !CanBePressed())
        return;
    Fire(onRelease_);
    if (click)
        Fire(onClick_);
}

void Button::ForceRelease()
{
    if (pointers_.empty())
        return;
    // Once cleared, a later Release from the same finger finds no entry, so no click can follow.
    pointers_.clear();
    // Fired without asking CanBePressed, which is already false when the button has just been
    // disabled.
    Fire(onRelease_);
}

void Button::OnHierarchyActiveChanged(bool active)
{
    if (!active)
        ForceRelease();
}

void Button::Fire(const std::vector<std::function<void()>>& handlers)
{
    // A copy: a handler may add handlers to this very button.
    auto snapshot = handlers;
    for (auto& h : snapshot)
        if (h)
            h();
}

ButtonVisualState Button::VisualState() const
{
    if (!isInteractable_)
        return ButtonVisualState::Disabled;
    return IsPressed() ? ButtonVisualState::Pressed : ButtonVisualState::Normal;
}

Vec4 Button::CurrentColor() const
{
    switch (VisualState()) {
    case ButtonVisualState::Disabled: return DisabledColor;
    case ButtonVisualState::Pressed: return PressedColor;
    case ButtonVisualState::Normal: break;
    }
    return NormalColor;
}

} // namespace engine
