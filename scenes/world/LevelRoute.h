#pragma once
#include "engine/MathTypes.h"

#include <vector>

namespace world {

// The autopilot's way through a level: from the start to the pick-up point,
// then on to the drop point, along the right-hand lane.
struct LevelRoute {
    std::vector<engine::Vec3> ToPickUp;
    std::vector<engine::Vec3> ToDrop;

    static float Length(const std::vector<engine::Vec3>& points);
    float TotalLength() const { return Length(ToPickUp) + Length(ToDrop); }
};

} // namespace world
