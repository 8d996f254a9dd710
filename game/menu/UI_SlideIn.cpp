/*
 * Keeps two positions for one rectangle, the resting place and the current point of the slide, and
 * copies the second to the layout each frame. OnCreate takes both from the layout, OpenWindow
 * pushes the current point a screen away, and OnUpdate draws it back. Without a rectangle
 * transform these methods return early, so WritePosition can use the pointer unchecked.
 */
#include "game/menu/UI_SlideIn.h"

#include "engine/Runtime.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {

constexpr float ClosedScreenHeights = 1.25f;

} // namespace

void UI_SlideIn::OnCreate()
{
    rectObject = Owner().GetComponent<engine::RectTransform>();
    if (!rectObject) {
        GetRuntime().Log().Write("UI_SlideIn on '" + Owner().Name + "': no rectangle transform, nothing slides");
        return;
    }
    // Read before OpenWindow first moves the element; later the layout holds the sliding position,
    // not the resting one.
    anchoredPosition = rectObject->AnchoredPosition;
    startingPosition = rectObject->AnchoredPosition;
}

void UI_SlideIn::OnEnable() { OpenWindow(); }

engine::Vec2 UI_SlideIn::ScreenSize() const
{
    const engine::ScreenInfo& screen = GetRuntime().Screen();
    // The screen is measured in pixels and the layout in canvas units: one
    // screen away is off the screen whatever the canvas' scale.
    const float scale = rectObject ? rectObject->Scale() : 1.0f;
    // Turns pixels into layout units: 1080 pixels at scale 2 are 540 units. A scale of zero or
    // less counts as 1, which avoids dividing by zero.
    const float unitsPerPixel = scale > 0.0f ? 1.0f / scale : 1.0f;
    return engine::Vec2(static_cast<float>(screen.Width), static_cast<float>(screen.Height)) * unitsPerPixel;
}

void UI_SlideIn::OpenWindow()
{
    if (!rectObject)
        return;
    // From where the slide is now: opening again before it settled starts one more screen away.
    const engine::Vec2 screen = ScreenSize();
    switch (slideType) {
    case SlideType::FromBottom: startingPosition.y += screen.y; break;
    case SlideType::FromTop: startingPosition.y -= screen.y; break;
    case SlideType::FromLeft: startingPosition.x -= screen.x; break;
    case SlideType::FromRight: startingPosition.x += screen.x; break;
    default: break;
    }
    WritePosition();
}

void UI_SlideIn::CloseWindow()
{
    if (!rectObject)
        return;
    anchoredPosition.y = -ClosedScreenHeights * ScreenSize().y;
}

void UI_SlideIn::OnUpdate()
{
    if (!rectObject)
        return;
    const float t = std::clamp(smooth, 0.0f, 1.0f);
    // At smooth 0.1 this is 0.03 - 0.002 = 0.028: with 1000 units left the first frame covers 28,
    // the next 27.2. The clamp keeps the share within 0 to 1, so the slide cannot overshoot.
    const float share = 3.0f * t * t - 2.0f * t * t * t;
    switch (slideType) {
    case SlideType::FromBottom:
    case SlideType::FromTop: startingPosition.y += (anchoredPosition.y - startingPosition.y) * share; break;
    case SlideType::FromLeft:
    case SlideType::FromRight: startingPosition.x += (anchoredPosition.x - startingPosition.x) * share; break;
    default: break;
    }
    WritePosition();
}

void UI_SlideIn::WritePosition() { rectObject->AnchoredPosition = startingPosition; }

} // namespace game
