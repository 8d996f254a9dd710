#include "scenes/world/LevelLoader.h"

#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"
#include "scenes/world/TextFile.h"
#include "scenes/world/WaterReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>

namespace world {

namespace {

constexpr std::array<const char*, 5> PASSENGER_NAMES{"Male1", "Male2", "Male3", "Female1", "Female2"};

class LevelReader {
public:
    LevelReader(const WorldMap& map) : map_(map) {}

    LevelDefinition Read(const JsonReader& in, int number) const
    {
        LevelDefinition level;
        level.Id = in.PositiveWhole("Id");
        if (level.Id != number)
            in.Fail("Id", "must be " + std::to_string(number) + " (got " + std::to_string(level.Id) + ")");
        level.Name = in.Text("Name");
        level.LevelTime = in.PositiveWhole("LevelTime");
        level.LevelReward = in.PositiveWhole("LevelReward");

        const JsonReader start = in.Object("LevelStartPosition");
        const engine::Vec2 s = OnRoad(start, "Position");
        level.LevelStartPosition.Position = Lift(s);
        level.LevelStartPosition.Heading = static_cast<float>(start.Number("Heading"));

        level.PickPoint = ReadVolume(in, "PickPoint");
        level.DropPoint = ReadVolume(in, "DropPoint");
        ReadPassengers(in, level);
        for (const JsonReader& w : in.Objects("Water", false))
            level.Water.push_back(WaterReader::Read(w, map_.Data()));
        for (const JsonReader& g : in.Objects("Gates", false)) {
            GateData gate;
            gate.Position = Lift(OnRoad(g, "Position"));
            gate.Heading = static_cast<float>(g.Number("Heading"));
            gate.Width = static_cast<float>(g.Positive("Width"));
            gate.TriggerBefore = static_cast<float>(g.Positive("TriggerBefore"));
            gate.TriggerAfter = static_cast<float>(g.Positive("TriggerAfter"));
            level.Gates.push_back(gate);
        }
        ReadRoute(in, level);
        return level;
    }

private:
    engine::Vec3 Lift(const engine::Vec2& p) const { return {p.x, map_.SurfaceHeight(p), p.y}; }

    engine::Vec2 Inside(const JsonReader& in, const std::string& key) const
    {
        const engine::Vec2 p = in.Point(key);
        WaterReader::RequireInside(in, key, p, map_.Data());
        return p;
    }

    engine::Vec2 OnRoad(const JsonReader& in, const std::string& key) const
    {
        const engine::Vec2 p = Inside(in, key);
        if (!map_.Roads().Nearest(p).IsOnRoad())
            in.Fail(key, "is not on a road (got [" + std::to_string(p.x) + ", " + std::to_string(p.y) + "])");
        return p;
    }

    TriggerBox ReadVolume(const JsonReader& level, const std::string& key) const
    {
        const JsonReader in = level.Object(key);
        TriggerBox box;
        box.Position = Lift(OnRoad(in, "Position"));
        box.Heading = static_cast<float>(in.Number("Heading"));
        box.Size = in.PositiveSize3("Size");
        return box;
    }

    void ReadPassengers(const JsonReader& in, LevelDefinition& level) const
    {
        const std::vector<JsonReader> list = in.Objects("Passengers", true);
        if (list.empty() || list.size() > PASSENGER_NAMES.size())
            in.Fail("Passengers", "must hold 1 to 5 passengers (got " + std::to_string(list.size()) + ")");
        std::set<std::string> seen;
        for (const JsonReader& p : list) {
            PassengerSpot spot;
            spot.Name = p.Text("Name");
            bool isKnown = false;
            for (const char* name : PASSENGER_NAMES)
                isKnown = isKnown || spot.Name == name;
            if (!isKnown)
                p.Fail("Name", "is not a passenger (got \"" + spot.Name +
                                   "\"; one of Male1, Male2, Male3, Female1, Female2)");
            if (!seen.insert(spot.Name).second)
                in.FailHere("two passengers named \"" + spot.Name + "\"");
            spot.Position = Lift(Inside(p, "Position"));
            level.Passengers.push_back(spot);
        }
    }

    std::vector<engine::Vec3> ReadLeg(const JsonReader& route, const std::string& key) const
    {
        std::vector<engine::Vec3> out;
        for (const engine::Vec2& p : route.Points(key, 2)) {
            WaterReader::RequireInside(route, key, p, map_.Data());
            out.push_back(Lift(p));
        }
        return out;
    }

    void ReadRoute(const JsonReader& in, LevelDefinition& level) const
    {
        const JsonReader route = in.Object("Route");
        level.Route.ToPickUp = ReadLeg(route, "ToPickUp");
        level.Route.ToDrop = ReadLeg(route, "ToDrop");
        auto plan = [](const engine::Vec3& p) { return engine::Vec2(p.x, p.z); };
        const engine::Vec2 start = plan(level.LevelStartPosition.Position);
        if (glm::length(plan(level.Route.ToPickUp.front()) - start) > 5.0f)
            route.Fail("ToPickUp", "must begin at LevelStartPosition");
        if (!level.PickPoint.ContainsPlan(plan(level.Route.ToPickUp.back())))
            route.Fail("ToPickUp", "does not end inside PickPoint");
        if (!level.PickPoint.ContainsPlan(plan(level.Route.ToDrop.front())))
            route.Fail("ToDrop", "must begin inside PickPoint");
        if (!level.DropPoint.ContainsPlan(plan(level.Route.ToDrop.back())))
            route.Fail("ToDrop", "does not end inside DropPoint");
    }

    const WorldMap& map_;
};

} // namespace

const char* LevelLoader::ModeName(LevelMode mode)
{
    switch (mode) {
    case LevelMode::Green: return "Green";
    case LevelMode::Snow: return "Snow";
    case LevelMode::City: return "City";
    }
    return "Green";
}

LoadResult<LevelSet> LevelLoader::LoadText(const std::string& text, const std::string& displayName, LevelMode mode,
                                           const WorldMap& map)
{
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        const JsonReader in(root, displayName);
        LevelSet set;
        set.Mode = mode;
        const std::string modeName = in.Text("Mode");
        if (modeName != ModeName(mode))
            in.Fail("Mode", std::string("must be \"") + ModeName(mode) + "\" (got \"" + modeName + "\")");
        set.MapName = in.Text("Map");
        if (!map.Stem.empty() && set.MapName != map.Stem)
            in.Fail("Map", "must be \"" + map.Stem + "\" (got \"" + set.MapName + "\")");
        const std::vector<JsonReader> levels = in.Objects("Levels", true);
        if (levels.size() != static_cast<size_t>(LevelSet::LEVEL_COUNT))
            in.Fail("Levels", "must hold exactly " + std::to_string(LevelSet::LEVEL_COUNT) + " levels (got " +
                                  std::to_string(levels.size()) + ")");
        const LevelReader reader(map);
        for (size_t i = 0; i < levels.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            // Messages about a level name it by its place in the file.
            const JsonReader level(root.at("Levels").at(i), displayName + ": level " + std::to_string(number));
            set.Levels.push_back(reader.Read(level, number));
        }
        return LoadResult<LevelSet>::Ok(std::move(set));
    } catch (const nlohmann::json::parse_error& e) {
        return LoadResult<LevelSet>::Fail(displayName + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const std::exception& e) {
        return LoadResult<LevelSet>::Fail(e.what());
    }
}

LoadResult<LevelSet> LevelLoader::LoadFile(const std::string& path, const std::string& displayName, LevelMode mode,
                                           const WorldMap& map)
{
    const auto text = TextFile::Read(path);
    if (!text)
        return LoadResult<LevelSet>::Fail(displayName + ": cannot be read (" + path + ")");
    return LoadText(*text, displayName, mode, map);
}

} // namespace world
