#include "scenes/world/MapLoader.h"

#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"
#include "scenes/world/TextFile.h"
#include "scenes/world/WaterReader.h"

#include <nlohmann/json.hpp>

#include <set>

namespace world {

namespace {

GroundSettings ReadGround(const JsonReader& in)
{
    GroundSettings g;
    g.Seed = static_cast<uint32_t>(in.WholeOr("Seed", 1));
    g.Resolution = in.PositiveWhole("Resolution");
    if (g.Resolution < 2 || g.Resolution > 513)
        in.Fail("Resolution", "must be from 2 to 513 (got " + std::to_string(g.Resolution) + ")");
    g.BaseHeight = static_cast<float>(in.NumberOr("BaseHeight", 0.0));
    g.HillAmplitude = static_cast<float>(in.NumberOr("HillAmplitude", 0.0));
    if (g.HillAmplitude < 0.0f)
        in.Fail("HillAmplitude", "must not be negative");
    g.HillWavelength = static_cast<float>(in.Positive("HillWavelength"));
    g.FlatMargin = static_cast<float>(in.Positive("FlatMargin"));
    g.HillRamp = static_cast<float>(in.Positive("HillRamp"));
    g.EdgeRise = static_cast<float>(in.NumberOr("EdgeRise", 0.0));
    g.EdgeWidth = static_cast<float>(in.Positive("EdgeWidth"));
    g.BankWidth = static_cast<float>(in.Positive("BankWidth"));
    return g;
}

DressingSettings ReadDressing(const JsonReader& in)
{
    DressingSettings d;
    d.Seed = static_cast<uint32_t>(in.WholeOr("Seed", 1));
    d.Trees = in.WholeOr("Trees", 0);
    d.Bushes = in.WholeOr("Bushes", 0);
    d.Fences = in.WholeOr("Fences", 0);
    d.Rocks = in.WholeOr("Rocks", 0);
    d.Pines = in.WholeOr("Pines", 0);
    d.SnowBanks = in.WholeOr("SnowBanks", 0);
    return d;
}

CityLayout ReadCity(const JsonReader& in, const MapData& map)
{
    CityLayout city;
    city.PavementHeight = static_cast<float>(in.Positive("PavementHeight"));
    for (const JsonReader& b : in.Objects("Blocks", true)) {
        const std::vector<float> r = b.NumberList("Rect", 4);
        CityBlock block;
        block.Min = {r[0], r[1]};
        block.Max = {r[2], r[3]};
        if (!(block.Min.x < block.Max.x && block.Min.y < block.Max.y))
            b.Fail("Rect", "must be [minX, minZ, maxX, maxZ] with a positive size");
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
            b.Fail("Kind", "must be \"Buildings\", \"Park\" or \"Quay\" (got \"" + kind + "\")");
        city.Blocks.push_back(block);
    }
    const JsonReader s = in.Object("Buildings");
    BuildingStyle& style = city.Buildings;
    style.Seed = static_cast<uint32_t>(s.WholeOr("Seed", 1));
    style.MinHeight = static_cast<float>(s.Positive("MinHeight"));
    style.MaxHeight = static_cast<float>(s.Positive("MaxHeight"));
    if (style.MaxHeight < style.MinHeight)
        s.Fail("MaxHeight", "must not be below MinHeight");
    style.FloorHeight = static_cast<float>(s.Positive("FloorHeight"));
    style.LotSize = static_cast<float>(s.Positive("LotSize"));
    style.Setback = static_cast<float>(s.NumberOr("Setback", 3.0));
    style.LitWindowRatio = static_cast<float>(s.NumberOr("LitWindowRatio", 0.3));
    if (style.LitWindowRatio < 0.0f || style.LitWindowRatio > 1.0f)
        s.Fail("LitWindowRatio", "must be from 0 to 1");
    style.Colours = s.ColourList("Colours");
    const JsonReader f = in.Object("Furniture");
    city.Furniture.LampSpacing = static_cast<float>(f.Positive("LampSpacing"));
    city.Furniture.LampHeight = static_cast<float>(f.Positive("LampHeight"));
    city.Furniture.LampKerbOffset = static_cast<float>(f.NumberOr("LampKerbOffset", 1.0));
    city.Furniture.TreeSpacing = static_cast<float>(f.Positive("TreeSpacing"));
    return city;
}

MapData ReadMap(const nlohmann::json& root, const std::string& file)
{
    const JsonReader in(root, file);
    MapData map;
    map.Name = in.Text("Name");
    map.Size = in.PositiveSize2("Size");
    map.Ground = ReadGround(in.Object("Ground"));

    std::set<std::string> names;
    for (const JsonReader& r : in.Objects("Roads", true)) {
        RoadData road;
        road.Name = r.Text("Name");
        if (!names.insert(road.Name).second)
            r.Fail("Name", "is used by two roads (\"" + road.Name + "\")");
        road.Width = static_cast<float>(r.Positive("Width"));
        road.IsLoop = r.FlagOr("IsLoop", false);
        road.Points = r.Points("Points", 2);
        for (const engine::Vec2& p : road.Points)
            WaterReader::RequireInside(r, "Points", p, map);
        map.Roads.push_back(std::move(road));
    }
    if (map.Roads.empty())
        in.Fail("Roads", "must hold at least one road");
    for (const JsonReader& b : in.Objects("Bridges", false)) {
        BridgeData bridge;
        bridge.Name = b.Text("Name");
        bridge.Road = b.Text("Road");
        bridge.Center = b.Point("Center");
        WaterReader::RequireInside(b, "Center", bridge.Center, map);
        bridge.Length = static_cast<float>(b.Positive("Length"));
        bridge.DeckHeight = static_cast<float>(b.NumberOr("DeckHeight", 1.0));
        bridge.RampLength = static_cast<float>(b.NumberOr("RampLength", 0.0));
        if (bridge.DeckHeight < 0.0f || bridge.RampLength < 0.0f)
            b.Fail("DeckHeight", "and RampLength must not be negative");
        bridge.HasRails = b.FlagOr("HasRails", true);
        map.Bridges.push_back(bridge);
    }
    for (const JsonReader& w : in.Objects("Water", false))
        map.Water.push_back(WaterReader::Read(w, map));
    if (in.Has("Dressing")) {
        const JsonReader d = in.Object("Dressing");
        if (d.Has("Green"))
            map.GreenDressing = ReadDressing(d.Object("Green"));
        if (d.Has("Snow"))
            map.SnowDressing = ReadDressing(d.Object("Snow"));
    }
    if (in.Has("City"))
        map.City = ReadCity(in.Object("City"), map);
    return map;
}

// Checks that need the roads as geometry: bridges sit on their road, and no
// road runs into water except over a bridge deck.
void CheckRoadsAndWater(MapData& map, const std::string& file)
{
    const RoadNetwork plain(map.Roads, {}, map.Ground.BaseHeight);
    for (BridgeData& bridge : map.Bridges) {
        if (!plain.ResolveBridge(bridge))
            throw DataError(file + ": bridge \"" + bridge.Name + "\": Road names no road (got \"" + bridge.Road + "\")");
        const RoadHit hit = plain.Project(bridge.RoadIndex, bridge.Center);
        if (!hit.IsOnRoad())
            throw DataError(file + ": bridge \"" + bridge.Name + "\": Center is not on road \"" + bridge.Road + "\"");
    }
    const RoadNetwork roads(map.Roads, map.Bridges, map.Ground.BaseHeight);
    for (int r = 0; r < static_cast<int>(map.Roads.size()); ++r) {
        const float half = map.Roads[r].Width * 0.5f;
        for (const engine::Vec3& p : roads.Sample(r, 0.0f, roads.RoadLength(r), 2.0f)) {
            const engine::Vec2 q(p.x, p.z);
            for (const WaterVolume& w : map.Water) {
                if (w.SignedDistance(q) >= half)
                    continue;
                const RoadHit hit = roads.Project(r, q);
                if (roads.BridgeAt(r, hit.Station, false) < 0)
                    throw DataError(file + ": road \"" + map.Roads[r].Name + "\" runs into water \"" + w.Name +
                                    "\" without a bridge near [" + std::to_string(static_cast<int>(q.x)) + ", " +
                                    std::to_string(static_cast<int>(q.y)) + "]");
            }
        }
    }
}

} // namespace

LoadResult<WorldMap> MapLoader::LoadText(const std::string& text, const std::string& displayName)
{
    try {
        nlohmann::json root = nlohmann::json::parse(text);
        MapData map = ReadMap(root, displayName);
        CheckRoadsAndWater(map, displayName);
        return LoadResult<WorldMap>::Ok(WorldMap(std::move(map)));
    } catch (const nlohmann::json::parse_error& e) {
        return LoadResult<WorldMap>::Fail(displayName + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const std::exception& e) {
        return LoadResult<WorldMap>::Fail(e.what());
    }
}

LoadResult<WorldMap> MapLoader::LoadFile(const std::string& path, const std::string& displayName)
{
    const auto text = TextFile::Read(path);
    if (!text)
        return LoadResult<WorldMap>::Fail(displayName + ": cannot be read (" + path + ")");
    return LoadText(*text, displayName);
}

} // namespace world
