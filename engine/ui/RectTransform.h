#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// Where an interface element sits inside its parent's rectangle.
//
// Coordinates follow the screen: (0, 0) is the parent's top-left corner and
// Y grows downwards, so AnchorMin (0, 0) / AnchorMax (1, 1) stretch over the
// whole parent and an anchor of (0.5, 1) sits at the middle of its bottom
// edge. AnchoredPosition and SizeDelta are in canvas units (the canvas'
// reference resolution); the canvas' scale factor turns them into pixels,
// which is what keeps the layout the same on any window size.
//
// The size is (AnchorMax - AnchorMin) of the parent plus SizeDelta; the
// pivot (0..1 of the element itself) is placed at the anchor point (the
// anchors' rectangle at Pivot) plus AnchoredPosition.
class RectTransform final : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 AnchoredPosition{0.0f, 0.0f};
    Vec2 SizeDelta{100.0f, 100.0f};
    // Turn of the drawn element about RotationCentre, in degrees clockwise on
    // the screen (the steering wheel). Hit tests use the unturned rectangle.
    float RotationDegrees = 0.0f;
    // The point it turns about, 0..1 of the element itself: its middle by
    // default (a wheel's hub), whatever the Pivot, which only places it.
    Vec2 RotationCentre{0.5f, 0.5f};

    // Anchors at both corners and no offset: fills the parent.
    void Stretch();
    // Anchors and pivot at one point of the parent, with a fixed size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    // The element's rectangle in screen pixels, worked out through every
    // parent up to its canvas. An element outside any canvas lays out on the
    // whole screen at scale 1.
    Rect ScreenRect() const;
    // The element's rectangle laid out in `parent` (its nearest laid out
    // parent's rectangle, or its canvas'), canvas units scaled by `scale`.
    Rect RectIn(const Rect& parent, float scale) const;
    // The canvas this element belongs to (on this object or a parent), or null.
    Canvas* OwningCanvas() const;
    // Canvas units to pixels for this element.
    float Scale() const;
    // Where a point of the unturned element (screen pixels) is drawn once turned.
    Vec2 Turned(Vec2 screenPoint) const;
};

} // namespace engine
