/*
 * Follows each pointer held on an area by its id and last position, and reports downs, drags and
 * ups to the listeners. PointerDown starts an entry, PointerMove measures from it and PointerUp
 * ends it; Cancel and hiding also end it through PointerUp.
 */
#include "engine/ui/DragArea.h"

#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {

bool DragArea::IsHeldBy(int pointer) const
{
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.Pointer == pointer; });
}

void DragArea::PointerDown(int pointer, Vec2 position)
{
    if (IsPendingDestroy() || !Owner().IsActiveInHierarchy() || IsHeldBy(pointer))
        return;
    pointers_.push_back({pointer, position});
    // Run from a copy, since a handler that adds another could reallocate the list under the loop.
    auto snapshot = onDown_;
    for (auto& h : snapshot)
        if (h)
            h(pointer, position);
}

void DragArea::PointerMove(int pointer, Vec2 position)
{
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.Pointer == pointer; });
    if (it == pointers_.end())
        return;
    Vec2 delta = position - it->Last;
    // Stored before the handlers run, so each delta covers only new travel: down at x 10, then
    // moves to 14 and 20, report 4 and 6.
    it->Last = position;
    if (delta == Vec2(0.0f))
        return;
    auto snapshot = onDrag_;
    for (auto& h : snapshot)
        if (h)
            h(pointer, delta, position);
}

void DragArea::PointerUp(int pointer, Vec2 position)
{
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.Pointer == pointer; });
    if (it == pointers_.end())
        return;
    pointers_.erase(it);
    auto snapshot = onUp_;
    for (auto& h : snapshot)
        if (h)
            h(pointer, position);
}

void DragArea::Cancel(int pointer)
{
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.Pointer == pointer; });
    if (it != pointers_.end())
        PointerUp(pointer, it->Last);
}

void DragArea::OnHierarchyActiveChanged(bool active)
{
    if (active)
        return;
    // Hidden while held: tell the listeners the fingers are gone, so a wheel springs back.
    auto held = pointers_;
    // PointerUp erases from pointers_, hence the copy; an entry a handler has already let go is
    // simply not found.
    for (auto& h : held)
        PointerUp(h.Pointer, h.Last);
}

} // namespace engine
