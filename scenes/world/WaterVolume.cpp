/*
 * Tests points against a turned rectangle by first moving them into its own frame, where each side
 * is a plain comparison.
 */
#include "scenes/world/WaterVolume.h"

#include <algorithm>
#include <cmath>

namespace world {

engine::Vec2 WaterVolume::ToLocal(const engine::Vec2& p) const
{
    const float a = glm::radians(Heading);
    const engine::Vec2 d = p - Center;
    // Heading turns the box's "along" axis from +z towards +x.
    const engine::Vec2 along(std::sin(a), std::cos(a));
    const engine::Vec2 across(along.y, -along.x);
    return {glm::dot(d, across), glm::dot(d, along)};
}

// A positive margin widens the box on all sides, and points on the edge count as inside.
bool WaterVolume::Contains(const engine::Vec2& p, float margin) const
{
    const engine::Vec2 l = ToLocal(p);
    return std::abs(l.x) <= Size.x * 0.5f + margin && std::abs(l.y) <= Size.y * 0.5f + margin;
}

float WaterVolume::SignedDistance(const engine::Vec2& p) const
{
    // For a 10 x 10 box, local (8, 3) gives l = (3, -2) and a distance of 3; local (4, 0) gives
    // (-1, -5) and -1.
    const engine::Vec2 l = glm::abs(ToLocal(p)) - Size * 0.5f;
    const float outside = glm::length(glm::max(l, engine::Vec2(0.0f)));
    const float inside = std::min(std::max(l.x, l.y), 0.0f);
    return outside + inside;
}

} // namespace world
