#pragma once
#include "engine/MathTypes.h"

#include <cstdint>
#include <vector>

namespace world {

// The recipe for the city's buildings: each block is cut into lots and every
// lot gets a box of random height and colour from the seed.
struct BuildingStyle {
    uint32_t Seed = 1;
    float MinHeight = 9.0f;
    float MaxHeight = 40.0f;
    float FloorHeight = 3.2f;
    float LotSize = 28.0f;
    // Gap between a block's edge and its buildings: the pavement.
    float Setback = 3.0f;
    // Share of windows lit at night.
    float LitWindowRatio = 0.3f;
    std::vector<engine::Vec3> Colours;
};

} // namespace world
