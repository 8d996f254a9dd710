#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace world {

// A raised pavement block between streets: buildings, a park or a canal-side quay.
struct CityBlock {
    enum class Kind { Buildings, Park, Quay };

    engine::Vec2 Min{0.0f};
    engine::Vec2 Max{0.0f};
    Kind BlockKind = Kind::Buildings;

    bool Contains(const engine::Vec2& p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
};

} // namespace world
