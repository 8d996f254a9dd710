/*
 * Turns a map file into a WorldMap, or into an error text. LoadFile reads the text, and LoadText
 * parses it, has ReadMap build a MapData, and then has CheckRoadsAndWater test how roads, bridges
 * and water fit together. The map's size is read before anything with a position, because later
 * checks compare points with it. The geometry checks come second because they need every road,
 * bridge and water volume in place. The first problem throws, and LoadText turns it into a failed
 * result, so no half-read map gets out.
 */
#include "scenes/world/MapLoader.h"

#include "scenes/world/BoundedJsonParser.h"
#include "scenes/world/ContentLimits.h"
#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"
#include "scenes/world/TextFile.h"
#include "scenes/world/WaterReader.h"
#include "scenes/world/WorldBudget.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace world {

namespace {

using Limits = ContentLimits;

// Small enough for an int, and the seeds' minimum is 0, so neither the int from WholeOr nor the
// cast to uint32_t changes a seed.
constexpr long long MAX_SEED = 100000000;

// Heights may be left out and default to 0, while the resolution, wavelength and widths are
// required and have minimums above zero.
GroundSettings ReadGround(const JsonReader& in)
{
    GroundSettings g;
    g.Seed = static_cast<uint32_t>(in.WholeOr("Seed", 1, 0, MAX_SEED));
    // Two samples a side is the least a grid can have: HeightField::CellSize divides by the
    // resolution less one.
    g.Resolution = in.Whole("Resolution", 2, 513);
    g.BaseHeight = in.NumberOr("BaseHeight", 0.0f, -Limits::MAX_HEIGHT, Limits::MAX_HEIGHT);
    g.HillAmplitude = in.NumberOr("HillAmplitude", 0.0f, 0.0, 200.0);
    g.HillWavelength = in.Number("HillWavelength", 1.0, 10000.0);
    g.FlatMargin = in.Number("FlatMargin", 0.1, 1000.0);
    g.HillRamp = in.Number("HillRamp", 0.1, 1000.0);
    g.EdgeRise = in.NumberOr("EdgeRise", 0.0f, -200.0, 200.0);
    // The upper limit is half of the largest side any map may have, not half of this map's side.
    g.EdgeWidth = in.Number("EdgeWidth", 0.1, Limits::MAX_MAP_SIDE * 0.5);
    g.BankWidth = in.Number("BankWidth", 0.1, 500.0);
    return g;
}

DressingSettings ReadDressing(const JsonReader& in)
{
    DressingSettings d;
    d.Seed = static_cast<uint32_t>(in.WholeOr("Seed", 1, 0, MAX_SEED));
    const int most = Limits::MAX_DRESSING_OF_A_KIND;
    d.Trees = in.WholeOr("Trees", 0, 0, most);
    d.Bushes = in.WholeOr("Bushes", 0, 0, most);
    d.Fences = in.WholeOr("Fences", 0, 0, most);
    d.Rocks = in.WholeOr("Rocks", 0, 0, most);
    d.Pines = in.WholeOr("Pines", 0, 0, most);
    d.SnowBanks = in.WholeOr("SnowBanks", 0, 0, most);
    // Each kind is within its own limit by now, but the kinds together can still exceed what one
    // mode may hold.
    const int total = d.Trees + d.Bushes + d.Fences + d.Rocks + d.Pines + d.SnowBanks;
    if (total > Limits::MAX_DRESSING) {
        // Field with an empty key gives the bare prefix: "Dressing.Green." becomes
        // "Dressing.Green". The prefix must not be empty, so the reader has to come from Object
        // and not be the root.
        std::string name = in.Field("");
        name.pop_back();   // the prefix's trailing dot
        in.FailHere(name + ": Trees, Bushes, Fences, Rocks, Pines and SnowBanks add up to " + std::to_string(total) +
                    "; a mode holds at most " + std::to_string(Limits::MAX_DRESSING));
    }
    return d;
}

// The map is passed in for its size, which must already be set.
CityLayout ReadCity(const JsonReader& in, const MapData& map)
{
    CityLayout city;
    city.PavementHeight = in.Number("PavementHeight", 0.01, 2.0);
    for (const JsonReader& b : in.Objects("Blocks", true, Limits::MAX_BLOCKS)) {
        const std::vector<float> r = b.NumberList("Rect", 4, -Limits::MAX_COORDINATE, Limits::MAX_COORDINATE);
        CityBlock block;
        block.Min = {r[0], r[1]};
        block.Max = {r[2], r[3]};
        // Strict on both axes, so a block with no width or depth is refused, and so are corners
        // given in the wrong order.
        if (!(block.Min.x < block.Max.x && block.Min.y < block.Max.y))
            b.Fail("Rect", "must be [minX, minZ, maxX, maxZ] with a positive size");
        // The map is a rectangle along the same axes as the block, so two opposite corners inside
        // it mean the whole block is.
        WaterReader::RequireInside(b, "Rect", block.Min, map);
        WaterReader::RequireInside(b, "Rect", block.Max, map);
        const std::string kind = b.Text("Kind");
        if (kind == "Buildings")
            block.BlockKind = CityBlock::Kind::Buildings;
        else if (kind == "Park")
            block.BlockKind = CityBlock::Kind::Park;
        else if (kind == "Quay")
            block.BlockKind = CityBlock::Kind::Quay;
        else
            b.Fail("Kind", "must be \"Buildings\", \"Park\" or \"Quay\" (got " + JsonReader::Quote(kind) + ")");
        city.Blocks.push_back(block);
    }
    const JsonReader s = in.Object("Buildings");
    // A reference, so the fields below are written straight into city.
    BuildingStyle& style = city.Buildings;
    style.Seed = static_cast<uint32_t>(s.WholeOr("Seed", 1, 0, MAX_SEED));
    style.MinHeight = s.Number("MinHeight", 1.0, Limits::MAX_HEIGHT);
    style.MaxHeight = s.Number("MaxHeight", 1.0, Limits::MAX_HEIGHT);
    // Equal heights are allowed and leave a range of a single value.
    if (style.MaxHeight < style.MinHeight)
        s.Fail("MaxHeight", "must not be below MinHeight");
    style.FloorHeight = s.Number("FloorHeight", 2.0, 20.0);
    style.LotSize = s.Number("LotSize", 5.0, 1000.0);
    style.Setback = s.NumberOr("Setback", 3.0f, 0.0, 100.0);
    style.LitWindowRatio = s.NumberOr("LitWindowRatio", 0.3f, 0.0, 1.0);
    style.Colours = s.ColourList("Colours", Limits::MAX_COLOURS);
    const JsonReader f = in.Object("Furniture");
    city.Furniture.LampSpacing = f.Number("LampSpacing", 5.0, 1000.0);
    city.Furniture.LampHeight = f.Number("LampHeight", 1.0, 30.0);
    city.Furniture.LampKerbOffset = f.NumberOr("LampKerbOffset", 1.0f, 0.0, 10.0);
    city.Furniture.TreeSpacing = f.Number("TreeSpacing", 4.0, 1000.0);
    return city;
}

MapData ReadMap(const nlohmann::json& root, const std::string& file)
{
    const JsonReader in(root, file);
    MapData map;
    map.Name = in.Text("Name");
    // Comes before roads, bridges, water and city, which are checked against this size; read
    // later, they would be held to the default of 100.
    map.Size = in.Size2("Size", Limits::MIN_MAP_SIDE, Limits::MAX_MAP_SIDE);
    map.Ground = ReadGround(in.Object("Ground"));

    std::set<std::string> names;
    for (const JsonReader& r : in.Objects("Roads", true, Limits::MAX_ROADS)) {
        RoadData road;
        road.Name = r.Text("Name");
        // Bridges refer to their road by name, so a name shared by two roads would be ambiguous.
        if (!names.insert(road.Name).second)
            r.Fail("Name", "is used by two roads (\"" + road.Name + "\")");
        road.Width = r.Number("Width", 2.0, 50.0);
        road.IsLoop = r.FlagOr("IsLoop", false);
        road.Points = r.Points("Points", 2, Limits::MAX_ROAD_POINTS);
        // Has to run before the push_back below, which moves the road and its points away.
        for (const engine::Vec2& p : road.Points)
            WaterReader::RequireInside(r, "Points", p, map);
        map.Roads.push_back(std::move(road));
    }
    if (map.Roads.empty())
        in.Fail("Roads", "must hold at least one road");
    for (const JsonReader& b : in.Objects("Bridges", false, Limits::MAX_BRIDGES)) {
        BridgeData bridge;
        bridge.Name = b.Text("Name");
        // Only the name is stored here; CheckRoadsAndWater finds the road that belongs to it.
        bridge.Road = b.Text("Road");
        bridge.Center = b.Point("Center");
        WaterReader::RequireInside(b, "Center", bridge.Center, map);
        bridge.Length = b.Number("Length", 1.0, 2000.0);
        bridge.DeckHeight = b.NumberOr("DeckHeight", 1.0f, 0.0, 30.0);
        bridge.RampLength = b.NumberOr("RampLength", 0.0f, 0.0, 500.0);
        bridge.HasRails = b.FlagOr("HasRails", true);
        map.Bridges.push_back(bridge);
    }
    for (const JsonReader& w : in.Objects("Water", false, Limits::MAX_WATER))
        map.Water.push_back(WaterReader::Read(w, map));
    // A mode without dressing keeps an empty optional, which differs from one present with every
    // count at 0.
    if (in.Has("Dressing")) {
        const JsonReader d = in.Object("Dressing");
        if (d.Has("Green"))
            map.GreenDressing = ReadDressing(d.Object("Green"));
        if (d.Has("Snow"))
            map.SnowDressing = ReadDressing(d.Object("Snow"));
    }
    if (in.Has("City"))
        map.City = ReadCity(in.Object("City"), map);
    // Runs last because it is given the whole map.
    WorldBudget::Check(map, file);
    return map;
}

// Checks that need the roads as geometry: bridges sit on their road, and no
// road runs into water except over a bridge deck.
void CheckRoadsAndWater(MapData& map, const std::string& file)
{
    // Built without bridges, since they aren't tied to their roads yet; this network serves to
    // resolve them.
    const RoadNetwork plain(map.Roads, {}, map.Ground.BaseHeight);
    // Taken by reference so that what ResolveBridge stores stays in map.Bridges for the second
    // network and for the finished map.
    for (BridgeData& bridge : map.Bridges) {
        if (!plain.ResolveBridge(bridge))
            throw DataError(file + ": bridge \"" + bridge.Name + "\": Road names no road (got \"" + bridge.Road + "\")");
        // Projects onto the bridge's own road, so a centre that lies on some other road doesn't
        // count.
        const RoadHit hit = plain.Project(bridge.RoadIndex, bridge.Center);
        if (!hit.IsOnRoad())
            throw DataError(file + ": bridge \"" + bridge.Name + "\": Center is not on road \"" + bridge.Road + "\"");
    }
    // Made only after the loop above has resolved the bridges, as BridgeAt below depends on them.
    const RoadNetwork roads(map.Roads, map.Bridges, map.Ground.BaseHeight);
    for (int r = 0; r < static_cast<int>(map.Roads.size()); ++r) {
        const float half = map.Roads[r].Width * 0.5f;
        for (const engine::Vec3& p : roads.Sample(r, 0.0f, roads.RoadLength(r), 2.0f)) {
            const engine::Vec2 q(p.x, p.z);
            for (const WaterVolume& w : map.Water) {
                // Water matters once it comes closer to the centre line than half the road's
                // width. For a road 8 wide, water 4 away passes and water 3 away needs a bridge.
                if (w.SignedDistance(q) >= half)
                    continue;
                const RoadHit hit = roads.Project(r, q);
                // A negative index means no bridge at this station of the road.
                if (roads.BridgeAt(r, hit.Station, false) < 0)
                    throw DataError(file + ": road \"" + map.Roads[r].Name + "\" runs into water \"" + w.Name +
                                    "\" without a bridge near [" + JsonReader::Format(std::round(q.x)) + ", " +
                                    JsonReader::Format(std::round(q.y)) + "]");
            }
        }
    }
}

} // namespace

// The WorldMap is built only after both steps succeed. MapData holds its own copies of the values,
// so the JSON tree can go when this returns.
LoadResult<WorldMap> MapLoader::LoadText(const std::string& text, const std::string& displayName)
{
    try {
        const nlohmann::json root = BoundedJsonParser::Parse(text, displayName);
        MapData map = ReadMap(root, displayName);
        CheckRoadsAndWater(map, displayName);
        return LoadResult<WorldMap>::Ok(WorldMap(std::move(map)));
    } catch (const DataError& e) {
        return LoadResult<WorldMap>::Fail(e.what());
    } catch (const std::exception& e) {
        // Anything else is a fault of ours, not of the file; still say which file it was.
        return LoadResult<WorldMap>::Fail(displayName + ": " + JsonReader::Shorten(e.what(), 300));
    }
}

// A file that can't be read returns its error here, before Value is used, as Value is empty in
// that case.
LoadResult<WorldMap> MapLoader::LoadFile(const std::string& path, const std::string& displayName)
{
    const auto text = TextFile::Read(path, displayName, ContentLimits::MAX_FILE_BYTES);
    if (!text.IsOk())
        return LoadResult<WorldMap>::Fail(text.Error);
    return LoadText(*text.Value, displayName);
}

} // namespace world
