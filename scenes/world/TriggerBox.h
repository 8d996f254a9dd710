#pragma once
#include "engine/MathTypes.h"

namespace world {

// A bus-sized trigger standing on the ground: Position is the middle of its
// floor (where a stopped bus is put), Heading turns it about the vertical, and
// Size is width (x), height (y) and length (z) in its own frame.
struct TriggerBox {
    engine::Vec3 Position{0.0f};
    float Heading = 0.0f;
    engine::Vec3 Size{6.0f, 4.0f, 14.0f};

    // The centre of the box itself, half its height above the floor.
    engine::Vec3 Center() const { return Position + engine::Vec3(0.0f, Size.y * 0.5f, 0.0f); }
    // True if the ground point lies within the box's footprint, shrunk by margin.
    bool ContainsPlan(const engine::Vec2& p, float margin = 0.0f) const;
    engine::Vec2 Forward() const;
    // The kerb side when driving forward: passengers wait over there.
    engine::Vec2 Right() const;
};

} // namespace world
