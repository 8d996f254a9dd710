/*
 * Sums a route's straight pieces in plan, leaving out height; fewer than two points give 0.
 */
#include "scenes/world/LevelRoute.h"

namespace world {

float LevelRoute::Length(const std::vector<engine::Vec3>& points)
{
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const engine::Vec3 d = points[i] - points[i - 1];
        length += glm::length(engine::Vec2(d.x, d.z));
    }
    return length;
}

} // namespace world
