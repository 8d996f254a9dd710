#pragma once
#include "scenes/world/BuildingStyle.h"
#include "scenes/world/CityBlock.h"
#include "scenes/world/MapData.h"

#include <string>

namespace world {

// Adds up what a map asks the game to build (metres of road, buildings,
// lamps, park trees) and refuses a map over ContentLimits before anything is
// built. The builders count with the same functions, so the sums are theirs.
class WorldBudget {
public:
    // Raises a DataError naming the file and the field over its limit.
    static void Check(const MapData& map, const std::string& file);

    // How many of from, from + spacing, from + 2 spacing ... lie below to.
    static int StepsBelow(double from, double to, double spacing);
    // Lots along one side of a block: its length over the lot size, at least one.
    static int LotsAlong(float length, float lotSize);
    // The lots of a block that get a building (the inner ones stay courtyards).
    static long long BuildingLots(const CityBlock& block, const BuildingStyle& style);
    // The length of a road's centreline, a loop closed up.
    static double RoadMetres(const RoadData& road);
};

} // namespace world
