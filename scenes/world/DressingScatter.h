#pragma once
#include "scenes/world/DressingInstance.h"
#include "scenes/world/DressingSettings.h"
#include "scenes/world/WorldMap.h"

#include <vector>

namespace world {

// Places scenery from a seed: away from roads and water, on the ground. The
// same map and settings always give the same scenery.
class DressingScatter {
public:
    // Green: trees, bushes, fences, rocks. Snow: pines, snow banks, rocks.
    static std::vector<DressingInstance> Scatter(const WorldMap& map, const DressingSettings& settings);
    // Lamps along the pavements and trees in the parks and on the quays.
    static std::vector<DressingInstance> ScatterCity(const WorldMap& map);
};

} // namespace world
