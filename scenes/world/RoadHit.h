#pragma once
#include "engine/MathTypes.h"

namespace world {

// The nearest road to a point on the ground plan.
struct RoadHit {
    int Road = -1;
    // Metres from the centreline, and from the road's edge (negative on the road).
    float Distance = 0.0f;
    float EdgeDistance = 0.0f;
    // Metres along the road to the closest centreline point.
    float Station = 0.0f;
    engine::Vec2 Point{0.0f};
    engine::Vec2 Direction{0.0f, 1.0f};
    float HalfWidth = 0.0f;

    bool IsValid() const { return Road >= 0; }
    bool IsOnRoad(float margin = 0.0f) const { return IsValid() && EdgeDistance <= -margin; }
};

} // namespace world
