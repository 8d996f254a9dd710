/*
 * Routes pointers to the controls under them. HitTest picks the topmost object, PointerDown climbs
 * from it to the nearest control and records that in held_ under the pointer's id, and later moves
 * and the up go to the same control wherever the pointer is by then. Controls are kept as weak
 * references, asked for anew on each event and skipped when null.
 */
#include "engine/ui/UiInput.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool IsRaycastTarget(const SceneObject& o)
{
    // A button switched off still blocks what is behind it; a disabled one does not.
    if (auto* button = o.GetComponent<Button>(); button && button->IsEnabled())
        return true;
    if (o.GetComponent<Slider>() || o.GetComponent<DragArea>())
        return true;
    if (auto* img = o.GetComponent<Image>(); img && img->IsEnabled() && img->IsRaycastTarget)
        return true;
    if (auto* txt = o.GetComponent<Text>(); txt && txt->IsRaycastTarget)
        return true;
    return false;
}

// Depth-first in drawing order; the last hit found is the one on top.
void HitIn(SceneObject& o, Vec2 px, SceneObject*& top, bool isCanvasRoot)
{
    // Checking the object's own flag is enough: the walk never goes below an inactive parent, and
    // ActiveCanvases has checked those above the canvas.
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    // A nested canvas is hit-tested on its own, in its sort order.
    if (!isCanvasRoot && o.GetComponent<Canvas>())
        return;
    if (auto* rt = o.GetComponent<RectTransform>())
        if (!isCanvasRoot && IsRaycastTarget(o) && rt->ScreenRect().Contains(px))
            top = &o;
    // Children are tried even when the point misses their parent, so one sticking out can still be
    // hit.
    for (SceneObject* ch : o.Children())
        HitIn(*ch, px, top, false);
}

} // namespace

SceneObject* UiInput::HitTest(Vec2 px) const
{
    auto canvases = Canvas::ActiveCanvases(runtime_);
    // The list comes bottom first, so it is walked backwards and the first canvas with a hit wins.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        SceneObject* top = nullptr;
        HitIn((*it)->Owner(), px, top, true);
        if (top)
            return top;
    }
    return nullptr;
}

void UiInput::PointerDown(int pointerId, Vec2 px)
{
    // A second down without an up ends the first hold; otherwise overwriting the entry would leave
    // the old control held.
    if (held_.count(pointerId))
        PointerUp(pointerId, px);
    Held h;
    // The hit is often a label or picture, so the climb lets a touch on it reach the button it
    // sits on.
    for (SceneObject* o = HitTest(px); o; o = o->Parent()) {
        if (auto* b = o->GetComponent<Button>()) {
            h.HeldButton = WeakRef<Button>::From(b);
            b->Press(pointerId);
            break;
        }
        if (auto* s = o->GetComponent<Slider>()) {
            h.HeldSlider = WeakRef<Slider>::From(s);
            s->SetFromPointer(px);
            break;
        }
        if (auto* d = o->GetComponent<DragArea>()) {
            h.HeldArea = WeakRef<DragArea>::From(d);
            d->PointerDown(pointerId, px);
            break;
        }
        // Tested after the controls, so one on the canvas object itself still counts, while those
        // of an enclosing canvas are not reached.
        if (o->GetComponent<Canvas>())
            break;
    }
    // Remembered even over nothing, so a later move or up is matched and ignored.
    held_[pointerId] = h;
}

void UiInput::PointerMove(int pointerId, Vec2 px)
{
    auto it = held_.find(pointerId);
    if (it == held_.end())
        return;
    if (Slider* s = it->second.HeldSlider.Get())
        s->SetFromPointer(px);
    if (DragArea* d = it->second.HeldArea.Get())
        d->PointerMove(pointerId, px);
}

void UiInput::PointerUp(int pointerId, Vec2 px)
{
    auto it = held_.find(pointerId);
    if (it == held_.end())
        return;
    Held h = it->second;
    // Erased before any handler runs, so a handler that calls CancelAll cannot let go of this
    // pointer again.
    held_.erase(it);
    if (Button* b = h.HeldButton.Get()) {
        auto* rt = b->Owner().GetComponent<RectTransform>();
        if (rt && rt->ScreenRect().Contains(px))
            b->Release(pointerId);
        else
            b->Cancel(pointerId);
    }
    if (Slider* s = h.HeldSlider.Get())
        s->SetFromPointer(px);
    if (DragArea* d = h.HeldArea.Get()) {
        // Reports the last stretch of travel as a drag before the up; an unchanged position
        // reports none.
        d->PointerMove(pointerId, px);
        d->PointerUp(pointerId, px);
    }
}

void UiInput::CancelAll()
{
    auto held = held_;
    held_.clear();
    // Sliders need no step here: they store no pointer and keep their last value.
    for (auto& [id, h] : held) {
        if (Button* b = h.HeldButton.Get())
            b->Cancel(id);
        if (DragArea* d = h.HeldArea.Get())
            d->Cancel(id);
    }
}

} // namespace engine
