#pragma once
#include "engine/MathTypes.h"

namespace engine {

// An axis-aligned rectangle in screen pixels. The origin is the top-left
// corner of the screen and Y grows downwards, the same as pointer events.
struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    Vec2 Size() const { return {Width, Height}; }
    // Edges are inclusive so a touch on the border of a button still counts.
    bool Contains(Vec2 p) const { return p.x >= X && p.y >= Y && p.x <= X + Width && p.y <= Y + Height; }
};

} // namespace engine
