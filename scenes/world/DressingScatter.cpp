/*
 * Fills a list of scenery in two ways. Open country draws random spots and keeps those that pass
 * the clearance tests; the city walks its roads and blocks at fixed spacing and drops the spots
 * that fail. One random stream runs through all the kinds of a call, so the order of the draws is
 * part of the result: a changed count or an extra draw moves what is placed after it.
 */
#include "scenes/world/DressingScatter.h"

#include "scenes/world/SeededRandom.h"
#include "scenes/world/WorldBudget.h"

#include <cmath>

namespace world {

namespace {

using Kind = DressingInstance::Kind;

// Road distance counts from the road's edge and water distance from the shore, negative inside the
// water. A map with no road passes the road test.
bool IsClear(const WorldMap& map, const engine::Vec2& p, float roadClearance, float waterClearance = 4.0f)
{
    if (!map.IsInside(p, 15.0f))
        return false;
    const RoadHit hit = map.Roads().Nearest(p);
    if (hit.IsValid() && hit.EdgeDistance < roadClearance)
        return false;
    for (const WaterVolume& w : map.Data().Water)
        if (w.SignedDistance(p) < waterClearance)
            return false;
    return true;
}

// Lamps are solid: a bus turning a corner sweeps over the pavement there,
// so none stands this close to a crossing road.
constexpr float kCornerClearance = 10.0f;

// Nearest would usually answer with the lamp's own road, so the others are measured one by one.
bool IsNearCorner(const RoadNetwork& roads, int road, const engine::Vec2& p)
{
    for (int other = 0; other < static_cast<int>(roads.Roads().size()); ++other)
        if (other != road && roads.Project(other, p).EdgeDistance < kCornerClearance)
            return true;
    return false;
}

// Solid scenery keeps this far from water: a bus that leaves the road beside
// a stream meets the bank it can roll down, not a trunk.
constexpr float kSolidWaterClearance = 15.0f;

// Bushes are not listed, so they may stand as close as 4 m to water.
bool IsSolid(Kind kind) { return kind == Kind::Tree || kind == Kind::Pine || kind == Kind::Rock; }

// Anywhere in the open, clear of roads and water.
void ScatterOpen(const WorldMap& map, SeededRandom& random, Kind kind, int count, float roadClearance, float minScale,
                 float maxScale, std::vector<DressingInstance>& out)
{
    const engine::Vec2 half = map.Data().Size * 0.5f;
    int placed = 0;
    // The cap ends the loop on a crowded map: for 10 trees at most 200 spots are tried, and fewer
    // than 10 may be placed.
    for (int attempt = 0; placed < count && attempt < count * 20; ++attempt) {
        const engine::Vec2 p(random.Range(-half.x, half.x), random.Range(-half.y, half.y));
        // Drawn before the test, so a refused spot uses up as many random numbers as a kept one.
        const float heading = random.Range(0.0f, 360.0f);
        const float scale = random.Range(minScale, maxScale);
        if (!IsClear(map, p, roadClearance, IsSolid(kind) ? kSolidWaterClearance : 4.0f))
            continue;
        out.push_back({kind, engine::Vec3(p.x, map.Ground().SampleHeight(p.x, p.y), p.y), heading, scale});
        ++placed;
    }
}

// Beside a road, lined up with it: fences and ploughed snow.
void ScatterRoadside(const WorldMap& map, SeededRandom& random, Kind kind, int count, float offset,
                     std::vector<DressingInstance>& out)
{
    const RoadNetwork& roads = map.Roads();
    if (roads.Roads().empty())
        return;
    int placed = 0;
    for (int attempt = 0; placed < count && attempt < count * 20; ++attempt) {
        // Picked by index, not by length, so a short road is tried as often as a long one.
        const int r = random.Below(static_cast<int>(roads.Roads().size()));
        const float station = random.Range(0.0f, roads.RoadLength(r));
        const float side = random.Unit() < 0.5f ? -1.0f : 1.0f;
        const float scale = random.Range(0.8f, 1.3f);
        const engine::Vec2 a = roads.PointAt(r, station);
        const engine::Vec2 dir = roads.DirectionAt(r, station);
        // The direction turned a quarter, with side choosing the edge: on a road 8 m wide an
        // offset of 4 puts the piece 8 m from the centre line. The clearance asked below is half a
        // metre under the offset, so the piece's own road does not refuse it.
        const engine::Vec2 p = a + engine::Vec2(-dir.y, dir.x) * (side * (roads.Roads()[r].Width * 0.5f + offset));
        // Keep clear of other roads (junctions) and of bridges.
        if (!IsClear(map, p, offset - 0.5f) || roads.BridgeAt(r, station, true) >= 0)
            continue;
        // With x as the first argument, 0 degrees points along +z and 90 along +x.
        const float heading = glm::degrees(std::atan2(dir.x, dir.y));
        out.push_back({kind, engine::Vec3(p.x, map.Ground().SampleHeight(p.x, p.y), p.y), heading, scale});
        ++placed;
    }
}

} // namespace

std::vector<DressingInstance> DressingScatter::Scatter(const WorldMap& map, const DressingSettings& settings)
{
    std::vector<DressingInstance> out;
    SeededRandom random(settings.Seed);
    // A count of zero draws nothing, so an unused kind leaves the later ones where they were.
    ScatterOpen(map, random, Kind::Tree, settings.Trees, 8.0f, 0.8f, 1.4f, out);
    ScatterOpen(map, random, Kind::Pine, settings.Pines, 8.0f, 0.8f, 1.5f, out);
    ScatterOpen(map, random, Kind::Bush, settings.Bushes, 4.0f, 0.6f, 1.3f, out);
    ScatterOpen(map, random, Kind::Rock, settings.Rocks, 6.0f, 0.5f, 1.8f, out);
    ScatterRoadside(map, random, Kind::Fence, settings.Fences, 4.0f, out);
    ScatterRoadside(map, random, Kind::SnowBank, settings.SnowBanks, 2.0f, out);
    return out;
}

std::vector<DressingInstance> DressingScatter::ScatterCity(const WorldMap& map)
{
    std::vector<DressingInstance> out;
    if (!map.Data().City)
        return out;
    const CityLayout& city = *map.Data().City;
    const RoadNetwork& roads = map.Roads();
    const float spacing = std::max(city.Furniture.LampSpacing, 5.0f);
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        const float offset = roads.Roads()[r].Width * 0.5f + city.Furniture.LampKerbOffset;
        // Counted in whole steps: a float station that is added to never stalls.
        const int count = WorldBudget::StepsBelow(spacing * 0.5, roads.RoadLength(r), spacing);
        for (int i = 0; i < count; ++i) {
            // Lamps stand mid-step: a spacing of 20 m puts them at 10, 30 and 50, not on the
            // road's very end.
            const float s = spacing * (0.5f + static_cast<float>(i));
            const engine::Vec2 a = roads.PointAt(r, s);
            const engine::Vec2 dir = roads.DirectionAt(r, s);
            for (float side : {-1.0f, 1.0f}) {
                // The lamp's own road edge is a full kerb offset away, so the limit of half that
                // lets it pass yet refuses a spot where another road comes closer.
                const engine::Vec2 p = a + engine::Vec2(-dir.y, dir.x) * (side * offset);
                // Only on a pavement, never at a crossing or over the canal.
                if (map.BlockAt(p) == nullptr || map.Roads().Nearest(p).EdgeDistance < city.Furniture.LampKerbOffset * 0.5f ||
                    IsNearCorner(roads, r, p))
                    continue;
                // The heading points away from the road: for a road along +z, side 1 stands
                // towards -x and gives -90 degrees.
                out.push_back({Kind::Lamp, engine::Vec3(p.x, map.SurfaceHeight(p), p.y),
                               glm::degrees(std::atan2(-side * dir.y, side * dir.x)), 1.0f});
            }
        }
    }
    const float treeSpacing = std::max(city.Furniture.TreeSpacing, 4.0f);
    // The lamps drew nothing random, so changing their settings cannot move the trees.
    SeededRandom random(city.Buildings.Seed + 101u);
    for (const CityBlock& block : city.Blocks) {
        if (block.BlockKind == CityBlock::Kind::Buildings)
            continue;
        // For a block from 0 to 32 with 8 m spacing the limit is 30, giving four columns at 4, 12,
        // 20 and 28.
        const int columns = WorldBudget::StepsBelow(block.Min.x + treeSpacing * 0.5, block.Max.x - 2.0, treeSpacing);
        const int rows = WorldBudget::StepsBelow(block.Min.y + treeSpacing * 0.5, block.Max.y - 2.0, treeSpacing);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                const float x = block.Min.x + treeSpacing * (0.5f + static_cast<float>(i));
                const float z = block.Min.y + treeSpacing * (0.5f + static_cast<float>(j));
                // Rows start at least 2 m inside the block and stop 2 m short of its far side, so
                // a nudge of 1.5 m stays within it. A smaller margin or spacing floor would make
                // the Contains test drop trees.
                const engine::Vec2 p(x + random.Range(-1.5f, 1.5f), z + random.Range(-1.5f, 1.5f));
                const float scale = random.Range(0.8f, 1.2f);
                if (block.Contains(p))
                    out.push_back({Kind::Tree, engine::Vec3(p.x, map.SurfaceHeight(p), p.y), 0.0f, scale});
            }
    }
    return out;
}

} // namespace world
