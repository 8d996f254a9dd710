#pragma once
#include "engine/MathTypes.h"

#include <limits>

namespace engine {

// An axis-aligned box. Starts empty (Min above Max) until a point is added.
struct Bounds {
    Vec3 Min{std::numeric_limits<float>::max()};
    Vec3 Max{std::numeric_limits<float>::lowest()};

    bool IsEmpty() const { return Min.x > Max.x; }
    void Add(const Vec3& p) { Min = glm::min(Min, p); Max = glm::max(Max, p); }
    Vec3 Center() const { return (Min + Max) * 0.5f; }
    Vec3 Size() const { return IsEmpty() ? Vec3(0.0f) : Max - Min; }
};

} // namespace engine
