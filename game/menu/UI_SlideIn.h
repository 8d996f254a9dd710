#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "game/menu/SlideType.h"

namespace engine {
class RectTransform;
}

namespace game {

// Slides an interface element into its place in the layout from one edge of
// the screen, each time it is enabled. Every frame it covers the same share
// of the distance left, so it slows down as it arrives (and runs faster at a
// higher frame rate).
//
// The layout's y grows downwards (see RectTransform): an element coming
// from the bottom starts one screen height further down, at a larger y.
class UI_SlideIn : public engine::Behaviour {
public:
    SlideType slideType = SlideType::FromBottom;

private:
    engine::RectTransform* rectObject = nullptr;
    // Where the element rests in the layout: the target of every slide.
    engine::Vec2 anchoredPosition{0.0f};
    // Where the slide is now; written to the element every frame.
    engine::Vec2 startingPosition{0.0f};

public:
    // 0 to 1: the share of the way covered each frame is 3t^2 - 2t^3 of it.
    float smooth = 0.1f;

    // Starts the slide again from one screen away, toward the slideType edge.
    void OpenWindow();
    // Sends the resting place up and out of view, 1.25 screen heights above
    // the top; elements that slide sideways only move in x and stay put.
    void CloseWindow();

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    // One screen, in the element's own layout units.
    engine::Vec2 ScreenSize() const;
    void WritePosition();
};

} // namespace game
