// Bad maps and levels are refused with a message that names the file, the
// level and the field. Each case breaks one thing in a small valid fixture.
#include "scenes/world/LevelLoader.h"
#include "scenes/world/MapLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using nlohmann::json;

// A 200 m square with one straight east-west road and a pond north of it.
json SmallMap()
{
    // The map is centred on the origin, so x and z run from -100 to 100. Main covers z -5 to 5 and
    // Pond covers x -20 to 20, z 40 to 60. The break cases below rely on these gaps, so a change
    // here can make a case fail for a second reason or not at all.
    return json::parse(R"({
      "Name": "Test", "Size": [200, 200],
      "Ground": {"Seed": 3, "Resolution": 17, "HillAmplitude": 5, "HillWavelength": 60, "FlatMargin": 8,
                 "HillRamp": 20, "EdgeWidth": 20, "BankWidth": 5},
      "Roads": [{"Name": "Main", "Width": 10, "Points": [[-90, 0], [90, 0]]}],
      "Water": [{"Name": "Pond", "Center": [0, 50], "Size": [40, 20], "SurfaceHeight": -1, "Depth": 2}]
    })");
}

// Eastbound (heading 90), so the kerb side is +z.
json SmallLevel(int id)
{
    // Start, pick-up and drop all lie at z 2.5, inside the road's half width of 5, while the
    // passengers at z 7.5 stand beyond its edge. Each route leg ends exactly on the centre of its
    // volume, which leaves the route cases free to move one end out.
    json level = json::parse(R"({
      "Name": "Level", "LevelTime": 100, "LevelReward": 100,
      "LevelStartPosition": {"Position": [-60, 2.5], "Heading": 90},
      "PickPoint": {"Position": [-20, 2.5], "Heading": 90, "Size": [6, 4, 14]},
      "Passengers": [{"Name": "Male1", "Position": [-21, 7.5]}, {"Name": "Male2", "Position": [-19, 7.5]}],
      "DropPoint": {"Position": [40, 2.5], "Heading": 90, "Size": [6, 4, 14]},
      "Route": {"ToPickUp": [[-60, 2.5], [-20, 2.5]], "ToDrop": [[-20, 2.5], [40, 2.5]]}
    })");
    level["Id"] = id;
    return level;
}

// A complete level file: 15 levels with Ids 1 to 15 in order. Both the count and the match of Id
// to place are checked by the loader, so Levels[12] has to carry Id 13.
json SmallLevelFile()
{
    // Braced pairs that each start with a string become a json object. Levels starts as an
    // explicit empty array for the loop to fill.
    json file{{"Mode", "Green"}, {"Map", "terrain"}, {"Levels", json::array()}};
    for (int id = 1; id <= 15; ++id)
        file["Levels"].push_back(SmallLevel(id));
    return file;
}

// Gives each test a folder of its own and a freshly loaded map. Level tests go through LoadLevels,
// which writes the text to disk and reads it back against map_; map tests call MapLoader::LoadText
// directly and need no file.
class LoaderErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder name, so two tests of this fixture running
        // at once in separate processes do not overwrite each other's green.json.
        dir_ = std::filesystem::temp_directory_path() /
               ("bus_world_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        auto map = world::MapLoader::LoadText(SmallMap().dump(), "data/world/terrain.json");
        // A fatal failure here leaves SetUp before Value is dereferenced, and GoogleTest then
        // skips the test body, so no case runs against an empty map_.
        ASSERT_TRUE(map.IsOk()) << map.Error;
        map_ = std::move(*map.Value);
        // LoadText receives only text and a label, so the stem is set by hand to the same word
        // that SmallLevelFile puts in its "Map" field.
        map_.Stem = "terrain";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned and a loader opens it.
        std::ofstream(path) << text;
        return path;
    }
    // The loader gets two names: the real path in the temporary folder, and the label that its
    // messages show. Expected texts can therefore start with data/levels/green.json wherever the
    // temporary folder lies.
    world::LoadResult<world::LevelSet> LoadLevels(const std::string& text)
    {
        return world::LevelLoader::LoadFile(Write("green.json", text), "data/levels/green.json",
                                            world::LevelMode::Green, map_);
    }

    std::filesystem::path dir_;
    world::WorldMap map_;
};

// SmallMap with a city: one block of buildings west of the pond.
json SmallCity()
{
    // The block covers x -80 to -30 and z 10 to 40, clear of the road, which ends at z 5, and of
    // the pond, which starts at x -20.
    json map = SmallMap();
    map["City"] = json::parse(R"({
      "PavementHeight": 0.15,
      "Blocks": [{"Rect": [-80, 10, -30, 40], "Kind": "Buildings"}],
      "Buildings": {"Seed": 5, "MinHeight": 9, "MaxHeight": 30, "FloorHeight": 3.2, "LotSize": 20, "Setback": 3,
                    "Colours": [[0.5, 0.5, 0.5]]},
      "Furniture": {"LampSpacing": 35, "LampHeight": 7, "TreeSpacing": 14}
    })");
    return map;
}

// Nesting as deep as asked, as raw text (a json value that deep could not be dumped).
std::string Nested(size_t depth)
{
    // Nested(2) gives "[[]]": balanced brackets, so depth is the only thing wrong with the text.
    return std::string(depth, '[') + std::string(depth, ']');
}

// count copies of an item, comma-separated.
std::string Repeated(const std::string& item, size_t count)
{
    std::string text;
    // One byte per copy is counted for the comma, so the text grows without being reallocated.
    // Repeated("0", 3) gives "0,0,0".
    text.reserve((item.size() + 1) * count);
    for (size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + item;
    return text;
}

// A file's text with one number spelled as no json value can hold it ("1e400").
std::string WithRawNumber(const json& file, const json& marker, const std::string& spelling)
{
    // The marker must be in the file, and its dumped form must not turn up earlier in the text,
    // because the first match is the one replaced. With no match, find returns npos and replace
    // throws std::out_of_range. The spelling may be any raw text; one case passes nested brackets.
    std::string text = file.dump();
    const std::string mark = marker.dump();
    text.replace(text.find(mark), mark.size(), spelling);
    return text;
}

// The most this process has held in memory so far, in megabytes.
long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is a high-water mark that never falls, so memory a
    // loader took and gave back still shows, and so does whatever earlier tests in the same
    // process used.
    return usage.ru_maxrss / 1024;
}

// Text is a function, so a huge input is built only when its case runs and is freed again before
// the next one. Message is the start of the expected error, not the whole of it.
struct HostileCase {
    const char* Name;
    std::function<std::string()> Text;
    const char* Message;
};

// Break edits a valid fixture in place, and Message is the start of the error this must cause. The
// map cases use the same struct with a map instead of a level file.
struct LevelCase {
    const char* Name;
    std::function<void(json&)> Break;
    const char* Message;
};

} // namespace

// The baseline for the refusals below: if the untouched fixture failed to load, a refused case
// would prove nothing about its one change.
TEST_F(LoaderErrors, TheFixtureItselfLoads)
{
    const auto result = LoadLevels(SmallLevelFile().dump());
    ASSERT_TRUE(result.IsOk()) << result.Error;
    const world::LevelDefinition& level = result.Value->Levels[0];
    // The file gives only x and z, so y is worked out by the loader. The ground under the road is
    // at height 0, which leaves just the road's lift.
    EXPECT_NEAR(level.PickPoint.Position.y, world::RoadNetwork::ROAD_LIFT, 1e-4f);
    EXPECT_EQ(level.Passengers[1].Name, "Male2");
}

TEST_F(LoaderErrors, BadLevelsNameTheFileTheLevelAndTheField)
{
    // Indexes into Levels count from 0 while messages count from 1, so a change to Levels[3] is
    // reported as level 4. List fields inside a level keep the index from 0, as in Passengers[0].
    // Values sit just past a limit or well clear of it: z -101 is 1 m over the map's edge, and a
    // drop leg ending at x 60 is 20 m from the drop centre at 40, too far for a volume whose
    // longest side is 14.
    const std::vector<LevelCase> cases{
        {"zero time", [](json& f) { f["Levels"][3]["LevelTime"] = 0; },
         "data/levels/green.json: level 4: LevelTime must be a whole number from 1 to 7200 (got 0)"},
        {"fractional time", [](json& f) { f["Levels"][0]["LevelTime"] = 2.5; },
         "data/levels/green.json: level 1: LevelTime must be a whole number from 1 to 7200 (got 2.5)"},
        {"negative reward", [](json& f) { f["Levels"][10]["LevelReward"] = -5; },
         "data/levels/green.json: level 11: LevelReward must be a whole number from 1 to 100000 (got -5)"},
        {"same passenger twice", [](json& f) { f["Levels"][6]["Passengers"][0]["Name"] = "Male2"; },
         "data/levels/green.json: level 7: two passengers named \"Male2\""},
        {"unknown passenger", [](json& f) { f["Levels"][4]["Passengers"][0]["Name"] = "Bob"; },
         "data/levels/green.json: level 5: Passengers[0].Name is not a passenger (got \"Bob\""},
        {"no passengers", [](json& f) { f["Levels"][4]["Passengers"] = json::array(); },
         "data/levels/green.json: level 5: Passengers must hold 1 to 5 passengers (got 0)"},
        {"missing drop point", [](json& f) { f["Levels"][1].erase("DropPoint"); },
         "data/levels/green.json: level 2: missing DropPoint"},
        {"missing pick-up point", [](json& f) { f["Levels"][8].erase("PickPoint"); },
         "data/levels/green.json: level 9: missing PickPoint"},
        {"flat volume", [](json& f) { f["Levels"][2]["PickPoint"]["Size"] = {6, 0, 14}; },
         "data/levels/green.json: level 3: PickPoint.Size must be a list of 3 numbers from 0.5 to 100 (got [6,0,14])"},
        {"drop outside the map", [](json& f) { f["Levels"][5]["DropPoint"]["Position"] = {500, 2.5}; },
         "data/levels/green.json: level 6: DropPoint.Position lies outside the map"},
        {"passenger outside the map", [](json& f) { f["Levels"][5]["Passengers"][1]["Position"] = {0, -101}; },
         "data/levels/green.json: level 6: Passengers[1].Position lies outside the map"},
        {"start off the road", [](json& f) { f["Levels"][0]["LevelStartPosition"]["Position"] = {-60, 30}; },
         "data/levels/green.json: level 1: LevelStartPosition.Position is not on a road"},
        {"route short of the drop", [](json& f) { f["Levels"][7]["Route"]["ToDrop"][1] = {60, 2.5}; },
         "data/levels/green.json: level 8: Route.ToDrop does not end inside DropPoint"},
        {"route short of the pick-up", [](json& f) { f["Levels"][7]["Route"]["ToPickUp"][1] = {-40, 2.5}; },
         "data/levels/green.json: level 8: Route.ToPickUp does not end inside PickPoint"},
        {"wrong id", [](json& f) { f["Levels"][12]["Id"] = 3; }, "data/levels/green.json: level 13: Id must be 13 (got 3)"},
        {"fourteen levels", [](json& f) { f["Levels"].erase(14); },
         "data/levels/green.json: Levels must hold exactly 15 levels (got 14)"},
        {"sixteen levels", [](json& f) { f["Levels"].push_back(SmallLevel(16)); },
         "data/levels/green.json: Levels must hold exactly 15 levels (got 16)"},
        {"other mode", [](json& f) { f["Mode"] = "Snow"; }, "data/levels/green.json: Mode must be \"Green\" (got \"Snow\")"},
        {"gate with no width", [](json& f) {
             // The outer braces are the list, the next the single gate object, the inner ones its
             // key and value pairs. {0, 0} does not start with a string, so it stays a list of two
             // numbers.
             f["Levels"][9]["Gates"] = json::array({{{"Position", {0, 0}}, {"Heading", 90}, {"Width", 0},
                                                    {"TriggerBefore", 15}, {"TriggerAfter", 15}}});
         },
         "data/levels/green.json: level 10: Gates[0].Width must be a number from 1 to 50 (got 0)"},
        {"water with no depth", [](json& f) {
             // Water can belong to a level as well as to the map, and its fields are checked and
             // named in the same way.
             f["Levels"][9]["Water"] = json::array({{{"Name", "Puddle"}, {"Center", {0, 30}}, {"Size", {5, 5}},
                                                    {"SurfaceHeight", 0.2}, {"Depth", 0}}});
         },
         "data/levels/green.json: level 10: Water[0].Depth must be a number from 0.1 to 100 (got 0)"},
    };
    for (const LevelCase& c : cases) {
        // Built anew for each case, so changes never add up and the order of the cases does not
        // matter.
        json file = SmallLevelFile();
        c.Break(file);
        const auto result = LoadLevels(file.dump());
        EXPECT_FALSE(result.IsOk()) << c.Name;
        // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and c.Name tells
        // which one failed.
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error;
    }
}

TEST_F(LoaderErrors, MalformedJsonGivesTheBytePosition)
{
    const std::string text = SmallLevelFile().dump();
    // Objects are dumped with their keys sorted, so the first 40 bytes are
    // {"Levels":[{"DropPoint":{"Heading":90,"P and the text stops inside a key. Bytes are counted
    // from 1 and the end of input is met one past the last, hence byte 41.
    const auto result = LoadLevels(text.substr(0, 40));
    ASSERT_FALSE(result.IsOk());
    EXPECT_EQ(result.Error.rfind("data/levels/green.json: malformed JSON at byte 41", 0), 0u) << result.Error;

    // This file is never written. The message must still carry the label and not the temporary
    // path.
    const auto missing = world::LevelLoader::LoadFile((dir_ / "none.json").string(), "data/levels/snow.json",
                                                      world::LevelMode::Snow, map_);
    EXPECT_EQ(missing.Error.rfind("data/levels/snow.json: cannot be read", 0), 0u) << missing.Error;
}

TEST_F(LoaderErrors, BadMapsNameTheFileAndTheField)
{
    // Pond is 20 m deep in z, so moving its centre to z 5 makes it cover z -5 to 15, across the
    // whole road. The road end at x 130 lies 30 m past the map's edge. Errors that concern a pair
    // of things use their names; errors in a single field use its path with an index from 0.
    const std::vector<LevelCase> cases{
        {"road into water", [](json& m) { m["Water"][0]["Center"] = {0, 5}; },
         "data/world/terrain.json: road \"Main\" runs into water \"Pond\" without a bridge"},
        {"bridge on no road", [](json& m) {
             // The only road in the fixture is Main, so "Side" cannot be found.
             m["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Side"}, {"Center", {0, 0}}, {"Length", 20}}});
         },
         "data/world/terrain.json: bridge \"B\": Road names no road (got \"Side\")"},
        {"bridge off its road", [](json& m) {
             // The road exists here, but the centre at z 30 is 25 m beyond its edge.
             m["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Main"}, {"Center", {0, 30}}, {"Length", 20}}});
         },
         "data/world/terrain.json: bridge \"B\": Center is not on road \"Main\""},
        {"road leaves the map", [](json& m) { m["Roads"][0]["Points"][1] = {130, 0}; },
         "data/world/terrain.json: Roads[0].Points lies outside the map"},
        {"road with no width", [](json& m) { m["Roads"][0]["Width"] = -1; },
         "data/world/terrain.json: Roads[0].Width must be a number from 2 to 50 (got -1)"},
        {"flat water", [](json& m) { m["Water"][0]["Size"] = {40, 0}; },
         "data/world/terrain.json: Water[0].Size must be a list of 2 numbers from 0.5 to 16000 (got [40,0])"},
        {"no size", [](json& m) { m.erase("Size"); }, "data/world/terrain.json: missing Size"},
    };
    for (const LevelCase& c : cases) {
        json map = SmallMap();
        c.Break(map);
        const auto result = world::MapLoader::LoadText(map.dump(), "data/world/terrain.json");
        EXPECT_FALSE(result.IsOk()) << c.Name;
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error;
    }
    // Text cut off after a key. The different label shows that the message repeats the label it is
    // given; the byte number is left out of the expected start.
    const auto broken = world::MapLoader::LoadText("{\"Name\": ", "data/world/city.json");
    EXPECT_EQ(broken.Error.rfind("data/world/city.json: malformed JSON at byte", 0), 0u) << broken.Error;
}

TEST_F(LoaderErrors, ABridgeCarriesTheRoadOverWater)
{
    json map = SmallMap();
    // The pond now covers x -20 to 20 and z -10 to 10, right across the road. Without the bridge
    // added next, this map would be refused, as in the "road into water" case.
    map["Water"][0]["Center"] = {0, 0};
    // A length of 56 puts the deck from x -28 to 28, wider than the pond on both sides. Each ramp
    // adds 15 m, so the western one climbs from x -43 to -28.
    map["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Main"}, {"Center", {0, 0}}, {"Length", 56},
                                   {"DeckHeight", 1.5}, {"RampLength", 15}}});
    const auto result = world::MapLoader::LoadText(map.dump(), "data/world/terrain.json");
    ASSERT_TRUE(result.IsOk()) << result.Error;
    const world::WorldMap& m = *result.Value;
    EXPECT_NEAR(m.SurfaceHeight({0, 0}), 1.5f + world::RoadNetwork::ROAD_LIFT, 1e-4f);
    // x -35.5 is 7.5 m from either end of the ramp, so the height is half of 1.5.
    EXPECT_NEAR(m.SurfaceHeight({-35.5f, 0}), 0.75f + world::RoadNetwork::ROAD_LIFT, 1e-3f);  // half way up the ramp
    // Well outside the ramp's foot at x -43, where the road is back at ground level.
    EXPECT_NEAR(m.SurfaceHeight({-60, 0}), world::RoadNetwork::ROAD_LIFT, 1e-4f);
    EXPECT_FALSE(m.IsInWater({0, 0}));
    // z 8 is past the road's edge at 5 but still inside the pond, which ends at 10. The point on
    // the deck above is not in water although the pond covers it too.
    EXPECT_TRUE(m.IsInWater({0, 8}));
    // The bed runs on under the deck.
    EXPECT_LT(m.Ground().SampleHeight(0, 3), -2.0f);
}

// Files made to crash the game, exhaust its memory or break it with numbers
// that only go wrong as floats. Each must be refused before anything is built,
// with a short message naming the file, the place and the field.
TEST_F(LoaderErrors, HostileLevelFilesAreRefusedBeforeTheyCostAnything)
{
    // Turns a change to the fixture into a function that makes the file's text. The change is
    // captured by copy because the returned function outlives this call's argument.
    auto withLevel = [](std::function<void(json&)> change) {
        return [change] {
            json file = SmallLevelFile();
            change(file);
            return file.dump();
        };
    };
    // The sizes are picked so that the intended limit is the one reached. 300,000 list items stay
    // under the 500,000 values allowed, so the Mode check answers; 600,000 do not. 5u << 20 is
    // 5,242,880 letters, over 4096 KB. 1e39 fits a double but not a float, and 1e-50 is above 0 as
    // a double but becomes 0 as a float. Depth and 1e400 are reported by a raw path such as
    // Levels[4], counted from 0, and not as "level 5".
    const std::vector<HostileCase> cases{
        {"20,000 deep", [] { return R"({"Mode": "Green", "Map": "terrain", "Levels": )" + Nested(20000) + "}"; },
         "data/levels/green.json: Levels[0][0][0]"},
        {"100,000 deep in a field", [] {
             // 424242 is a marker that appears nowhere else in the file; WithRawNumber swaps it
             // for the brackets in the dumped text.
             json file = SmallLevelFile();
             file["Levels"][4]["LevelTime"] = 424242;
             return WithRawNumber(file, 424242, Nested(100000));
         },
         "data/levels/green.json: Levels[4].LevelTime[0][0]"},
        {"heading of 1e39", withLevel([](json& f) { f["Levels"][0]["LevelStartPosition"]["Heading"] = 1e39; }),
         "data/levels/green.json: level 1: LevelStartPosition.Heading must be a number from -360 to 360 (got 1e+39)"},
        {"pick-up size of 1e39", withLevel([](json& f) { f["Levels"][1]["PickPoint"]["Size"] = {6, 4, 1e39}; }),
         "data/levels/green.json: level 2: PickPoint.Size must be a list of 3 numbers from 0.5 to 100 (got [6,4,1e+39])"},
        {"size that is 0 as a float", withLevel([](json& f) { f["Levels"][1]["DropPoint"]["Size"] = {6, 4, 1e-50}; }),
         "data/levels/green.json: level 2: DropPoint.Size must be a list of 3 numbers from 0.5 to 100"},
        {"gate heading of -1e39", withLevel([](json& f) {
             f["Levels"][9]["Gates"] = json::array({{{"Position", {0, 0}}, {"Heading", -1e39}, {"Width", 9},
                                                    {"TriggerBefore", 15}, {"TriggerAfter", 15}}});
         }),
         "data/levels/green.json: level 10: Gates[0].Heading must be a number from -360 to 360 (got -1e+39)"},
        {"1e400", [] {
             // 1e400 is beyond a double, and the json library would dump an infinite value as
             // null, so the digits must be written into the text. 12345.5 is exact in binary and
             // dumps the same way in the file and in the marker.
             json file = SmallLevelFile();
             file["Levels"][2]["LevelStartPosition"]["Heading"] = 12345.5;
             return WithRawNumber(file, 12345.5, "1e400");
         },
         "data/levels/green.json: Levels[2].LevelStartPosition.Heading: the number 1e400 is too large"},
        {"a time past an int", withLevel([](json& f) { f["Levels"][0]["LevelTime"] = 18446744073709551615ull; }),
         "data/levels/green.json: level 1: LevelTime must be a whole number from 1 to 7200 (got 18446744073709551615)"},
        {"10,000 gates", withLevel([](json& f) {
             // Each gate is valid by itself, so only their number, 10,000 against a limit of 20,
             // can be the reason for the refusal.
             const json gate{{"Position", {0, 0}}, {"Heading", 90}, {"Width", 9}, {"TriggerBefore", 15}, {"TriggerAfter", 15}};
             f["Levels"][6]["Gates"] = json::array();
             for (int i = 0; i < 10000; ++i)
                 f["Levels"][6]["Gates"].push_back(gate);
         }),
         "data/levels/green.json: level 7: Gates must hold at most 20 (got 10000)"},
        {"a route of 100,000 points", withLevel([](json& f) {
             // A reference, so the points land in the file itself. The two existing points make
             // the total 100,002. Even with each point's list counted beside its two numbers, the
             // added points are 300,000 values, below the general limit of 500,000.
             json& leg = f["Levels"][3]["Route"]["ToDrop"];
             for (int i = 0; i < 100000; ++i)
                 leg.push_back(json{0, 2.5});
         }),
         "data/levels/green.json: level 4: Route.ToDrop must be a list of 2 to 1000 points (got 100002)"},
        {"600,000 values", [] { return R"({"Mode": "Green", "Map": "terrain", "Levels": [)" + Repeated("0", 600000) + "]}"; },
         "data/levels/green.json: holds more than 500000 values"},
        {"a name of 100,000 letters", withLevel([](json& f) { f["Levels"][0]["Name"] = std::string(100000, 'x'); }),
         "data/levels/green.json: level 1: Name must be a text of 1 to 200 characters (got \"xxx"},
        {"a 5 MB file", [] { return R"({"Mode": ")" + std::string(5u << 20, 'G') + R"("})"; },
         "data/levels/green.json: is larger than 4096 KB"},
        {"a mode that is a huge list", [] { return R"({"Mode": [)" + Repeated("1", 300000) + "]}"; },
         "data/levels/green.json: Mode must be a text of 1 to 200 characters (got [1,1,1,"},
    };
    for (const HostileCase& c : cases) {
        const auto result = LoadLevels(c.Text());
        EXPECT_FALSE(result.IsOk()) << c.Name;
        // The printed error is cut to 400 characters so that a failing case does not flood the log
        // with its own input.
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error.substr(0, 400);
        // Messages quote the refused value, so a name of 100,000 letters must be shortened in the
        // quote.
        EXPECT_LT(result.Error.size(), 400u) << c.Name;
    }
    // Checked once after the loop, because the peak keeps the worst of all the cases.
    EXPECT_LT(PeakMegabytes(), 1024) << "refusing hostile files must not cost gigabytes";
}

TEST_F(LoaderErrors, HostileMapFilesAreRefusedBeforeTheyCostAnything)
{
    // Like withLevel, but the starting map is passed in too, so a case can start from SmallMap or
    // from SmallCity. Both are called only when the case runs.
    auto withMap = [](std::function<json()> base, std::function<void(json&)> change) {
        return [base, change] {
            json map = base();
            change(map);
            return map.dump();
        };
    };
    // A road of 40 legs across and from corner to corner of an 8 km map: 366 km.
    auto zigZag = [](json& m) {
        m["Size"] = {8000, 8000};
        m["Roads"][0]["Points"] = json::array();
        // The points repeat in fours: (-3900, -3900), (3900, -3900), (-3900, 3900), (3900, 3900).
        // 40 points give 20 legs across of 7.8 km and 19 diagonals of about 11.03 km: 156 + 209.6
        // = 365.6 km, the figure in the expected message.
        for (int i = 0; i < 40; ++i)
            m["Roads"][0]["Points"].push_back({i % 2 ? 3900 : -3900, i % 4 < 2 ? -3900 : 3900});
    };
    const std::vector<HostileCase> cases{
        {"100,000 deep", [] { return R"({"Name": "Test", "Size": )" + Nested(100000) + "}"; },
         "data/world/terrain.json: Size[0][0][0]"},
        {"1e400", [] {
             // 200.5 serves as the marker because a plain 200 also stands for the other side of
             // Size.
             json map = SmallMap();
             map["Size"][0] = 200.5;
             return WithRawNumber(map, 200.5, "1e400");
         },
         "data/world/terrain.json: Size[0]: the number 1e400 is too large"},
        {"2,000,000 trees", withMap(SmallMap, [](json& m) { m["Dressing"]["Green"]["Trees"] = 2000000; }),
         "data/world/terrain.json: Dressing.Green.Trees must be a whole number from 0 to 5000 (got 2000000)"},
        {"1e8 pines", withMap(SmallMap, [](json& m) { m["Dressing"]["Snow"]["Pines"] = 100000000; }),
         "data/world/terrain.json: Dressing.Snow.Pines must be a whole number from 0 to 5000 (got 100000000)"},
        {"too much scenery in all", withMap(SmallMap, [](json& m) {
             // Each count is exactly at its own limit of 5000, so only the sum of 15,000 breaks a
             // rule.
             m["Dressing"]["Green"] = {{"Trees", 5000}, {"Bushes", 5000}, {"Rocks", 5000}};
         }),
         "data/world/terrain.json: Dressing.Green: Trees, Bushes, Fences, Rocks, Pines and SnowBanks add up to 15000; a mode "
         "holds at most 10000"},
        {"lot size of 0.001", withMap(SmallCity, [](json& m) { m["City"]["Buildings"]["LotSize"] = 0.001; }),
         "data/world/terrain.json: City.Buildings.LotSize must be a number from 5 to 1000 (got 0.001)"},
        {"negative setback", withMap(SmallCity, [](json& m) { m["City"]["Buildings"]["Setback"] = -1e6; }),
         "data/world/terrain.json: City.Buildings.Setback must be a number from 0 to 100 (got -1000000.0)"},
        {"floor height that is 0 as a float", withMap(SmallCity, [](json& m) { m["City"]["Buildings"]["FloorHeight"] = 1e-50; }),
         "data/world/terrain.json: City.Buildings.FloorHeight must be a number from 2 to 20"},
        {"too many buildings", withMap(SmallCity, [](json& m) {
             m["Size"] = {8000, 8000};
             m["City"]["Buildings"]["LotSize"] = 5;
             m["City"]["Blocks"] = json::array();
             // Twenty strips of 200 by 7800 m with 100 m between them, from x -3900 to 2000, so
             // they stay inside the map and do not overlap. Before any setback, lots of 5 m would
             // cut one strip into 40 by 1560.
             for (int i = 0; i < 20; ++i)
                 m["City"]["Blocks"].push_back({{"Rect", {-3900 + 300 * i, -3900, -3700 + 300 * i, 3900}}, {"Kind", "Buildings"}});
         }),
         "data/world/terrain.json: City.Buildings.LotSize and Setback cut the blocks into"},
        {"a park of millions of trees", withMap(SmallCity, [](json& m) {
             // The park measures 7800 by 3800 m. At 4 m that is 1950 by 950 steps; the expected
             // total is 1949 * 949 = 1,849,601, one less each way. The map is enlarged first so
             // that the park fits inside it.
             m["Size"] = {8000, 8000};
             m["City"]["Furniture"]["TreeSpacing"] = 4;
             m["City"]["Blocks"] = json::array({{{"Rect", {-3900, -3900, 3900, -100}}, {"Kind", "Park"}}});
         }),
         "data/world/terrain.json: City.Furniture.TreeSpacing plants 1849601 trees in the parks; a city holds at most 10000"},
        {"a 366 km road", withMap(SmallMap, zigZag),
         "data/world/terrain.json: Roads[0] (\"Main\").Points make a road 365.6 km long; a map holds at most 100 km of road"},
        {"a 300 km map", withMap(SmallMap, [](json& m) { m["Size"] = {300000, 200}; }),
         "data/world/terrain.json: Size must be a list of 2 numbers from 50 to 8000 (got [300000,200])"},
        {"a road of 3,000 points", withMap(SmallMap, [](json& m) {
             // Repeats the road's last point, so the road gets no longer and only the count, 2 +
             // 3000, is over the limit.
             for (int i = 0; i < 3000; ++i)
                 m["Roads"][0]["Points"].push_back({90, 0});
         }),
         "data/world/terrain.json: Roads[0].Points must be a list of 2 to 1000 points (got 3002)"},
        {"a road with no length", withMap(SmallMap, [](json& m) { m["Roads"][0]["Points"] = {{5, 5}, {5, 5}}; }),
         "data/world/terrain.json: Roads[0] (\"Main\").Points must span at least 1 m"},
        {"10,000 roads", withMap(SmallMap, [](json& m) {
             // A copy, not a reference: push_back can move the list to new memory, and a reference
             // to its first road would then dangle.
             const json road = m["Roads"][0];
             for (int i = 0; i < 10000; ++i)
                 m["Roads"].push_back(road);
         }),
         "data/world/terrain.json: Roads must hold at most 200 (got 10001)"},
        {"a road 1e39 wide", withMap(SmallMap, [](json& m) { m["Roads"][0]["Width"] = 1e39; }),
         "data/world/terrain.json: Roads[0].Width must be a number from 2 to 50 (got 1e+39)"},
        {"water turned by 1e39", withMap(SmallMap, [](json& m) { m["Water"][0]["Heading"] = 1e39; }),
         "data/world/terrain.json: Water[0].Heading must be a number from -360 to 360 (got 1e+39)"},
        {"a grid of 100,000 a side", withMap(SmallMap, [](json& m) { m["Ground"]["Resolution"] = 100000; }),
         "data/world/terrain.json: Ground.Resolution must be a whole number from 2 to 513 (got 100000)"},
    };
    for (const HostileCase& c : cases) {
        // Text goes straight to the map loader without a file, so these cases test the limits on
        // content, not on reading from disk.
        const auto result = world::MapLoader::LoadText(c.Text(), "data/world/terrain.json");
        EXPECT_FALSE(result.IsOk()) << c.Name;
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error.substr(0, 400);
        EXPECT_LT(result.Error.size(), 400u) << c.Name;
    }
    EXPECT_LT(PeakMegabytes(), 1024) << "refusing hostile files must not cost gigabytes";

    // The city fixture itself loads, so each case above is refused for its one change.
    const auto city = world::MapLoader::LoadText(SmallCity().dump(), "data/world/city.json");
    EXPECT_TRUE(city.IsOk()) << city.Error;
}
