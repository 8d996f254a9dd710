/*
 * Works out where an element lies on the screen. ScreenRect climbs to the nearest ancestor that
 * lays out, takes that one's rectangle (recursively if it is another element) and hands it to
 * RectIn, which applies anchors, size and pivot. Results are not kept here, so a changed field
 * shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

void RectTransform::Stretch()
{
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    AnchoredPosition = {0.0f, 0.0f};
    SizeDelta = {0.0f, 0.0f};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size)
{
    AnchorMin = anchor;
    AnchorMax = anchor;
    // Sharing the anchor keeps the element flush inside: anchor (1, 1) at position 0 puts its
    // bottom-right corner on the parent's.
    Pivot = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
}

Canvas* RectTransform::OwningCanvas() const
{
    for (SceneObject* o = &Owner(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>())
            return c;
    return nullptr;
}

float RectTransform::Scale() const
{
    Canvas* c = OwningCanvas();
    return c ? c->ScaleFactor() : 1.0f;
}

Rect RectTransform::ScreenRect() const
{
    // On the canvas object itself the anchors are ignored; this also ends the recursion.
    if (Canvas* own = Owner().GetComponent<Canvas>())
        return own->ScreenRect();

    // The nearest parent that lays out: an element or the canvas. Plain
    // grouping objects in between take no part in the layout.
    Rect parent;
    float scale = 1.0f;
    SceneObject* p = Owner().Parent();
    while (p && !p->GetComponent<RectTransform>() && !p->GetComponent<Canvas>())
        p = p->Parent();
    if (p && p->GetComponent<RectTransform>()) {
        parent = p->GetComponent<RectTransform>()->ScreenRect();
        scale = Scale();
    } else if (p) {
        Canvas* c = p->GetComponent<Canvas>();
        parent = c->ScreenRect();
        scale = c->ScaleFactor();
    } else {
        const ScreenInfo& s = GetRuntime().Screen();
        parent = {0.0f, 0.0f, static_cast<float>(s.Width), static_cast<float>(s.Height)};
    }

    return RectIn(parent, scale);
}

Rect RectTransform::RectIn(const Rect& parent, float scale) const
{
    // Along X, with a parent from 0 to 800, anchors and Pivot 0.5, SizeDelta 100, AnchoredPosition
    // 10 and scale 2: lo and hi are 400, size is 200, pivotAt 420 and min 320.
    const Vec2 lo = parent.Min() + AnchorMin * parent.Size();
    const Vec2 hi = parent.Min() + AnchorMax * parent.Size();
    const Vec2 size = (hi - lo) + SizeDelta * scale;
    const Vec2 pivotAt = lo + (hi - lo) * Pivot + AnchoredPosition * scale;
    const Vec2 min = pivotAt - size * Pivot;
    return {min.x, min.y, size.x, size.y};
}

Vec2 RectTransform::Turned(Vec2 screenPoint) const
{
    const Rect r = ScreenRect();
    const Vec2 centre = r.Min() + r.Size() * RotationCentre;
    // Clockwise on the screen, since Y grows downwards.
    const float a = glm::radians(RotationDegrees);
    const float c = std::cos(a), s = std::sin(a);
    const Vec2 d = screenPoint - centre;
    // At 90 degrees an offset of (10, 0) becomes (0, 10): from right of the centre to below it.
    return centre + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

} // namespace engine
