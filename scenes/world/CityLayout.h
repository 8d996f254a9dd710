#pragma once
#include "scenes/world/BuildingStyle.h"
#include "scenes/world/CityBlock.h"
#include "scenes/world/StreetFurniture.h"

#include <vector>

namespace world {

// What the city map adds to a plain map: blocks, buildings and street furniture.
struct CityLayout {
    // Height of the pavement blocks above the street.
    float PavementHeight = 0.15f;
    std::vector<CityBlock> Blocks;
    BuildingStyle Buildings;
    StreetFurniture Furniture;
};

} // namespace world
