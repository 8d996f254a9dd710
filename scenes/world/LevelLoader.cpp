/*
 * Turns a mode's level file into a LevelSet, or into an error text. LoadFile reads the text and
 * hands it to LoadText, which parses it, matches its mode and map against the caller's, and passes
 * each level to LevelReader. The reader fills in the start, stops, passengers, water and gates,
 * and finally the route, which is compared with the start and stops. Positions are written in the
 * file as two ground coordinates and get their height from the WorldMap, so the map has to be
 * loaded first. The first problem found throws, and LoadText turns it into a failed result.
 */
#include "scenes/world/LevelLoader.h"

#include "scenes/world/BoundedJsonParser.h"
#include "scenes/world/ContentLimits.h"
#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"
#include "scenes/world/TextFile.h"
#include "scenes/world/WaterReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>

namespace world {

namespace {

using Limits = ContentLimits;

// The size of this array is also the most passengers a level may have. ReadPassengers spells out
// the count and the names in its messages, so those must change along with it.
constexpr std::array<const char*, 5> PASSENGER_NAMES{"Male1", "Male2", "Male3", "Female1", "Female2"};

// Holds nothing but a reference to the map, so one reader serves all the levels and must not
// outlive that map.
class LevelReader {
public:
    LevelReader(const WorldMap& map) : map_(map) {}

    LevelDefinition Read(const JsonReader& in, int number) const
    {
        LevelDefinition level;
        level.Id = in.Whole("Id", 1, LevelSet::LEVEL_COUNT);
        // The Id has to match the level's place in the file, which keeps the rule that a level's
        // index in LevelSet is Id - 1 and also rules out duplicates.
        if (level.Id != number)
            in.Fail("Id", "must be " + std::to_string(number) + " (got " + std::to_string(level.Id) + ")");
        level.Name = in.Text("Name");
        level.LevelTime = in.Whole("LevelTime", 1, Limits::MAX_LEVEL_TIME);
        level.LevelReward = in.Whole("LevelReward", 1, Limits::MAX_LEVEL_REWARD);

        const JsonReader start = in.Object("LevelStartPosition");
        const engine::Vec2 s = OnRoad(start, "Position");
        level.LevelStartPosition.Position = Lift(s);
        level.LevelStartPosition.Heading = Heading(start);

        level.PickPoint = ReadVolume(in, "PickPoint");
        level.DropPoint = ReadVolume(in, "DropPoint");
        // Fills the level in place, as ReadRoute does.
        ReadPassengers(in, level);
        for (const JsonReader& w : in.Objects("Water", false, Limits::MAX_LEVEL_WATER))
            level.Water.push_back(WaterReader::Read(w, map_.Data()));
        // Gates are optional: without the key the loop has nothing to run over and the list stays
        // empty.
        for (const JsonReader& g : in.Objects("Gates", false, Limits::MAX_GATES)) {
            GateData gate;
            gate.Position = Lift(OnRoad(g, "Position"));
            gate.Heading = Heading(g);
            gate.Width = g.Number("Width", 1.0, 50.0);
            gate.TriggerBefore = g.Number("TriggerBefore", 0.5, 100.0);
            gate.TriggerAfter = g.Number("TriggerAfter", 0.5, 100.0);
            level.Gates.push_back(gate);
        }
        // Must come after the start and both volumes are set, since the route is checked against
        // them; earlier it would be compared with default values.
        ReadRoute(in, level);
        return level;
    }

private:
    // A plan point keeps z in its y. The plan point (12, -40) on ground 1.5 high becomes (12, 1.5,
    // -40).
    engine::Vec3 Lift(const engine::Vec2& p) const { return {p.x, map_.SurfaceHeight(p), p.y}; }

    static float Heading(const JsonReader& in)
    {
        return in.Number("Heading", -Limits::MAX_HEADING, Limits::MAX_HEADING);
    }

    // Point holds the coordinates only to the general limit; this adds the check against the map
    // being played.
    engine::Vec2 Inside(const JsonReader& in, const std::string& key) const
    {
        const engine::Vec2 p = in.Point(key);
        WaterReader::RequireInside(in, key, p, map_.Data());
        return p;
    }

    // The map check runs first, so a point off the map is reported as that and not as being off
    // the road.
    engine::Vec2 OnRoad(const JsonReader& in, const std::string& key) const
    {
        const engine::Vec2 p = Inside(in, key);
        if (!map_.Roads().Nearest(p).IsOnRoad())
            in.Fail(key, "is not on a road (got [" + JsonReader::Format(p.x) + ", " + JsonReader::Format(p.y) + "])");
        return p;
    }

    TriggerBox ReadVolume(const JsonReader& level, const std::string& key) const
    {
        const JsonReader in = level.Object(key);
        TriggerBox box;
        box.Position = Lift(OnRoad(in, "Position"));
        box.Heading = Heading(in);
        // A bus is about 3 m wide and 11 m long: a volume far smaller can never hold it, and
        // one larger than this is no stop at all.
        box.Size = in.Size3("Size", 0.5, 100.0);
        return box;
    }

    void ReadPassengers(const JsonReader& in, LevelDefinition& level) const
    {
        const std::vector<JsonReader> list = in.Objects("Passengers", true, PASSENGER_NAMES.size());
        if (list.empty())
            in.Fail("Passengers", "must hold 1 to 5 passengers (got " + std::to_string(list.size()) + ")");
        // Names must be unique within a level; insert reports false in second when the name is
        // already there.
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
            // Passengers need only be inside the map, as they wait beside the road; the start,
            // stops and gates must be on it.
            spot.Position = Lift(Inside(p, "Position"));
            level.Passengers.push_back(spot);
        }
    }

    std::vector<engine::Vec3> ReadLeg(const JsonReader& route, const std::string& key) const
    {
        std::vector<engine::Vec3> out;
        // The minimum of 2 points is what lets ReadRoute call front and back without testing for
        // an empty leg.
        for (const engine::Vec2& p : route.Points(key, 2, Limits::MAX_ROUTE_POINTS)) {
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
        // Drops the height again, so the comparisons below are made on the ground plan alone.
        auto plan = [](const engine::Vec3& p) { return engine::Vec2(p.x, p.z); };
        const engine::Vec2 start = plan(level.LevelStartPosition.Position);
        // The limit itself passes: with the start at (0, 0), a first point at (3, 4) is exactly 5
        // away and allowed, while (4, 4) is about 5.66 away and refused.
        if (glm::length(plan(level.Route.ToPickUp.front()) - start) > 5.0f)
            route.Fail("ToPickUp", "must begin at LevelStartPosition");
        if (!level.PickPoint.ContainsPlan(plan(level.Route.ToPickUp.back())))
            route.Fail("ToPickUp", "does not end inside PickPoint");
        // The second leg need not begin where the first one ended; both points just have to lie
        // inside PickPoint.
        if (!level.PickPoint.ContainsPlan(plan(level.Route.ToDrop.front())))
            route.Fail("ToDrop", "must begin inside PickPoint");
        if (!level.DropPoint.ContainsPlan(plan(level.Route.ToDrop.back())))
            route.Fail("ToDrop", "does not end inside DropPoint");
    }

    const WorldMap& map_;
};

} // namespace

// LoadText compares these names with the file's "Mode" text, case included, so changing one means
// changing the data files too.
const char* LevelLoader::ModeName(LevelMode mode)
{
    switch (mode) {
    case LevelMode::Green: return "Green";
    case LevelMode::Snow: return "Snow";
    case LevelMode::City: return "City";
    }
    // Reached only by a value outside the enum, for instance from a cast.
    return "Green";
}

LoadResult<LevelSet> LevelLoader::LoadText(const std::string& text, const std::string& displayName, LevelMode mode,
                                           const WorldMap& map)
{
    try {
        const nlohmann::json root = BoundedJsonParser::Parse(text, displayName);
        const JsonReader in(root, displayName);
        LevelSet set;
        set.Mode = mode;
        const std::string modeName = in.Text("Mode");
        if (modeName != ModeName(mode))
            in.Fail("Mode", std::string("must be \"") + ModeName(mode) + "\" (got " + JsonReader::Quote(modeName) + ")");
        set.MapName = in.Text("Map");
        // A map with an empty Stem accepts any map name.
        if (!map.Stem.empty() && set.MapName != map.Stem)
            in.Fail("Map", "must be \"" + map.Stem + "\" (got " + JsonReader::Quote(set.MapName) + ")");
        // A "Levels" that is not a list counts as 0 and is refused below. A missing one skips that
        // test, and Objects then reports it as missing.
        const size_t count = in.Has("Levels") && root.at("Levels").is_array() ? root.at("Levels").size() : 0;
        if (in.Has("Levels") && count != static_cast<size_t>(LevelSet::LEVEL_COUNT))
            in.Fail("Levels", "must hold exactly " + std::to_string(LevelSet::LEVEL_COUNT) + " levels (got " +
                                  std::to_string(count) + ")");
        // Used for its checks and its size; the loop makes fresh readers so that messages say
        // "level 4" instead of "Levels[3]".
        const std::vector<JsonReader> levels = in.Objects("Levels", true, LevelSet::LEVEL_COUNT);
        const LevelReader reader(map);
        for (size_t i = 0; i < levels.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            // Messages about a level name it by its place in the file.
            const JsonReader level(root.at("Levels").at(i), displayName + ": level " + std::to_string(number));
            set.Levels.push_back(reader.Read(level, number));
        }
        return LoadResult<LevelSet>::Ok(std::move(set));
    } catch (const DataError& e) {
        // A DataError already names the file and the place, so its text is passed on whole.
        return LoadResult<LevelSet>::Fail(e.what());
    } catch (const std::exception& e) {
        // Anything else is a fault of ours, not of the file; still say which file it was.
        return LoadResult<LevelSet>::Fail(displayName + ": " + JsonReader::Shorten(e.what(), 300));
    }
}

// The path is used only to open the file; messages show displayName.
LoadResult<LevelSet> LevelLoader::LoadFile(const std::string& path, const std::string& displayName, LevelMode mode,
                                           const WorldMap& map)
{
    const auto text = TextFile::Read(path, displayName, ContentLimits::MAX_FILE_BYTES);
    if (!text.IsOk())
        return LoadResult<LevelSet>::Fail(text.Error);
    return LoadText(*text.Value, displayName, mode, map);
}

} // namespace world
