#pragma once
#include "engine/MathTypes.h"

#include <string>
#include <vector>

namespace world {

// One road as a centreline of (x, z) points. Earlier roads in the map's list
// are the through roads: later ones stop at their edge where they meet.
struct RoadData {
    std::string Name;
    float Width = 9.0f;
    // The last point joins the first.
    bool IsLoop = false;
    std::vector<engine::Vec2> Points;
};

} // namespace world
