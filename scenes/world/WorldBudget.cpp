/*
 * Works out the cost of a map from its data alone and throws at the first limit passed. Check
 * measures the roads first, then, only for a map with a city, buildings, park trees and lamps. The
 * counting functions return a fixed answer for a spacing or size of zero and cap large results
 * before casting. WorldGeometry uses StepsBelow and LotsAlong as well, so changing either alters
 * what is built, not just what is allowed.
 */
#include "scenes/world/WorldBudget.h"

#include "scenes/world/ContentLimits.h"
#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"

#include <algorithm>
#include <cmath>

namespace world {

namespace {

// Counts are clamped here before any cast, far above every limit, so a sum
// can still be compared with its limit and no conversion overflows.
constexpr double MAX_COUNT = 1e9;

std::string Count(double count)
{
    return std::to_string(static_cast<long long>(std::clamp(count, 0.0, 1e18)));
}

std::string Kilometres(double metres)
{
    // Rounds to tenths of a kilometre: 12345 m becomes 123 hundreds, then 12.3.
    return JsonReader::Format(std::round(metres / 100.0) / 10.0) + " km";
}

} // namespace

int WorldBudget::StepsBelow(double from, double to, double spacing)
{
    // Written as negated comparisons so that a NaN returns 0 as well.
    if (!(spacing > 0.0) || !(to > from))
        return 0;
    // The end itself is excluded: 0 to 10 by 4 counts 0, 4 and 8, so 3, while 0 to 8 counts 2.
    return static_cast<int>(std::clamp(std::ceil((to - from) / spacing), 0.0, MAX_COUNT));
}

int WorldBudget::LotsAlong(float length, float lotSize)
{
    if (!(lotSize > 0.0f) || !(length > 0.0f))
        return 1;
    // Rounds to the nearest count, and BuildCity then stretches the lots to fill the side: 50 m at
    // 12 m gives 4 lots of 12.5 m.
    return std::max(1, static_cast<int>(std::clamp(std::round(static_cast<double>(length) / lotSize), 0.0, MAX_COUNT)));
}

long long WorldBudget::BuildingLots(const CityBlock& block, const BuildingStyle& style)
{
    if (block.BlockKind != CityBlock::Kind::Buildings)
        return 0;
    const engine::Vec2 size = (block.Max - engine::Vec2(style.Setback)) - (block.Min + engine::Vec2(style.Setback));
    if (size.x < 4.0f || size.y < 4.0f)
        return 0;
    const long long nx = LotsAlong(size.x, style.LotSize), nz = LotsAlong(size.y, style.LotSize);
    // All lots less the inner rectangle: 5 x 4 leaves 20 - 3 * 2 = 14. With two or fewer lots on a
    // side none are inner.
    return nx * nz - std::max(0LL, nx - 2) * std::max(0LL, nz - 2);
}

double WorldBudget::RoadMetres(const RoadData& road)
{
    double metres = 0.0;
    for (size_t i = 1; i < road.Points.size(); ++i)
        metres += glm::length(glm::dvec2(road.Points[i]) - glm::dvec2(road.Points[i - 1]));
    // With just two points, the closing segment would count the same stretch twice.
    if (road.IsLoop && road.Points.size() > 2)
        metres += glm::length(glm::dvec2(road.Points.front()) - glm::dvec2(road.Points.back()));
    return metres;
}

void WorldBudget::Check(const MapData& map, const std::string& file)
{
    double roadMetres = 0.0;
    size_t points = 0;
    for (size_t r = 0; r < map.Roads.size(); ++r) {
        const RoadData& road = map.Roads[r];
        const std::string name = "Roads[" + std::to_string(r) + "] (\"" + road.Name + "\")";
        const double metres = RoadMetres(road);
        if (metres < 1.0)
            throw DataError(file + ": " + name + ".Points must span at least 1 m");
        if (metres > ContentLimits::MAX_ROAD_METRES)
            throw DataError(file + ": " + name + ".Points make a road " + Kilometres(metres) + " long; a map holds at most " +
                            Kilometres(ContentLimits::MAX_ROAD_METRES) + " of road");
        roadMetres += metres;
        points += road.Points.size();
    }
    if (roadMetres > ContentLimits::MAX_ROAD_METRES)
        throw DataError(file + ": Roads add up to " + Kilometres(roadMetres) + "; a map holds at most " +
                        Kilometres(ContentLimits::MAX_ROAD_METRES) + " of road");
    if (points > static_cast<size_t>(ContentLimits::MAX_ROAD_POINTS))
        throw DataError(file + ": Roads hold " + std::to_string(points) + " points in all; a map holds at most " +
                        std::to_string(ContentLimits::MAX_ROAD_POINTS));
    if (!map.City)
        return;

    const CityLayout& city = *map.City;
    long long buildings = 0;
    double parkTrees = 0.0;
    const double treeSpacing = std::max(city.Furniture.TreeSpacing, 4.0f);
    for (const CityBlock& block : city.Blocks) {
        buildings += BuildingLots(block, city.Buildings);
        // Rows start half a spacing in and stop 2 m short of the far edge. A 50 m side at 10 m
        // spacing counts 5, 15, 25, 35 and 45, so a square park of that size has 25 trees.
        if (block.BlockKind != CityBlock::Kind::Buildings)
            parkTrees += static_cast<double>(StepsBelow(block.Min.x + treeSpacing * 0.5, block.Max.x - 2.0, treeSpacing)) *
                         StepsBelow(block.Min.y + treeSpacing * 0.5, block.Max.y - 2.0, treeSpacing);
    }
    if (buildings > ContentLimits::MAX_BUILDINGS)
        throw DataError(file + ": City.Buildings.LotSize and Setback cut the blocks into " + std::to_string(buildings) +
                        " buildings; a city holds at most " + std::to_string(ContentLimits::MAX_BUILDINGS));
    if (parkTrees > ContentLimits::MAX_PARK_TREES)
        throw DataError(file + ": City.Furniture.TreeSpacing plants " + Count(parkTrees) +
                        " trees in the parks; a city holds at most " + std::to_string(ContentLimits::MAX_PARK_TREES));
    const double lampSpacing = std::max(city.Furniture.LampSpacing, 5.0f);
    double lamps = 0.0;
    // Two lamps per station: a 100 m road at 30 m spacing has stations 15, 45 and 75, so 6 lamps.
    for (const RoadData& road : map.Roads)
        lamps += 2.0 * StepsBelow(lampSpacing * 0.5, RoadMetres(road), lampSpacing);
    if (lamps > ContentLimits::MAX_LAMPS)
        throw DataError(file + ": City.Furniture.LampSpacing puts up " + Count(lamps) +
                        " lamps; a city holds at most " + std::to_string(ContentLimits::MAX_LAMPS));
}

} // namespace world
