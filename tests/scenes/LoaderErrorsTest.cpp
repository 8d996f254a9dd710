// Bad maps and levels are refused with a message that names the file, the
// level and the field. Each case breaks one thing in a small valid fixture.
#include "scenes/world/LevelLoader.h"
#include "scenes/world/MapLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using nlohmann::json;

// A 200 m square with one straight east-west road and a pond north of it.
json SmallMap()
{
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

json SmallLevelFile()
{
    json file{{"Mode", "Green"}, {"Map", "terrain"}, {"Levels", json::array()}};
    for (int id = 1; id <= 15; ++id)
        file["Levels"].push_back(SmallLevel(id));
    return file;
}

class LoaderErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("bus_world_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        auto map = world::MapLoader::LoadText(SmallMap().dump(), "data/world/terrain.json");
        ASSERT_TRUE(map.IsOk()) << map.Error;
        map_ = std::move(*map.Value);
        map_.Stem = "terrain";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    world::LoadResult<world::LevelSet> LoadLevels(const std::string& text)
    {
        return world::LevelLoader::LoadFile(Write("green.json", text), "data/levels/green.json",
                                            world::LevelMode::Green, map_);
    }

    std::filesystem::path dir_;
    world::WorldMap map_;
};

struct LevelCase {
    const char* Name;
    std::function<void(json&)> Break;
    const char* Message;
};

} // namespace

TEST_F(LoaderErrors, TheFixtureItselfLoads)
{
    const auto result = LoadLevels(SmallLevelFile().dump());
    ASSERT_TRUE(result.IsOk()) << result.Error;
    const world::LevelDefinition& level = result.Value->Levels[0];
    EXPECT_NEAR(level.PickPoint.Position.y, world::RoadNetwork::ROAD_LIFT, 1e-4f);
    EXPECT_EQ(level.Passengers[1].Name, "Male2");
}

TEST_F(LoaderErrors, BadLevelsNameTheFileTheLevelAndTheField)
{
    const std::vector<LevelCase> cases{
        {"zero time", [](json& f) { f["Levels"][3]["LevelTime"] = 0; },
         "data/levels/green.json: level 4: LevelTime must be a positive whole number (got 0)"},
        {"fractional time", [](json& f) { f["Levels"][0]["LevelTime"] = 2.5; },
         "data/levels/green.json: level 1: LevelTime must be a positive whole number (got 2.5)"},
        {"negative reward", [](json& f) { f["Levels"][10]["LevelReward"] = -5; },
         "data/levels/green.json: level 11: LevelReward must be a positive whole number (got -5)"},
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
         "data/levels/green.json: level 3: PickPoint.Size must be positive (got [6,0,14])"},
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
             f["Levels"][9]["Gates"] = json::array({{{"Position", {0, 0}}, {"Heading", 90}, {"Width", 0},
                                                    {"TriggerBefore", 15}, {"TriggerAfter", 15}}});
         },
         "data/levels/green.json: level 10: Gates[0].Width must be a positive number (got 0)"},
        {"water with no depth", [](json& f) {
             f["Levels"][9]["Water"] = json::array({{{"Name", "Puddle"}, {"Center", {0, 30}}, {"Size", {5, 5}},
                                                    {"SurfaceHeight", 0.2}, {"Depth", 0}}});
         },
         "data/levels/green.json: level 10: Water[0].Depth must be a positive number (got 0)"},
    };
    for (const LevelCase& c : cases) {
        json file = SmallLevelFile();
        c.Break(file);
        const auto result = LoadLevels(file.dump());
        EXPECT_FALSE(result.IsOk()) << c.Name;
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error;
    }
}

TEST_F(LoaderErrors, MalformedJsonGivesTheBytePosition)
{
    const std::string text = SmallLevelFile().dump();
    const auto result = LoadLevels(text.substr(0, 40));
    ASSERT_FALSE(result.IsOk());
    EXPECT_EQ(result.Error.rfind("data/levels/green.json: malformed JSON at byte 41", 0), 0u) << result.Error;

    const auto missing = world::LevelLoader::LoadFile((dir_ / "none.json").string(), "data/levels/snow.json",
                                                      world::LevelMode::Snow, map_);
    EXPECT_EQ(missing.Error.rfind("data/levels/snow.json: cannot be read", 0), 0u) << missing.Error;
}

TEST_F(LoaderErrors, BadMapsNameTheFileAndTheField)
{
    const std::vector<LevelCase> cases{
        {"road into water", [](json& m) { m["Water"][0]["Center"] = {0, 5}; },
         "data/world/terrain.json: road \"Main\" runs into water \"Pond\" without a bridge"},
        {"bridge on no road", [](json& m) {
             m["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Side"}, {"Center", {0, 0}}, {"Length", 20}}});
         },
         "data/world/terrain.json: bridge \"B\": Road names no road (got \"Side\")"},
        {"bridge off its road", [](json& m) {
             m["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Main"}, {"Center", {0, 30}}, {"Length", 20}}});
         },
         "data/world/terrain.json: bridge \"B\": Center is not on road \"Main\""},
        {"road leaves the map", [](json& m) { m["Roads"][0]["Points"][1] = {130, 0}; },
         "data/world/terrain.json: Roads[0].Points lies outside the map"},
        {"road with no width", [](json& m) { m["Roads"][0]["Width"] = -1; },
         "data/world/terrain.json: Roads[0].Width must be a positive number (got -1)"},
        {"flat water", [](json& m) { m["Water"][0]["Size"] = {40, 0}; },
         "data/world/terrain.json: Water[0].Size must be positive (got [40,0])"},
        {"no size", [](json& m) { m.erase("Size"); }, "data/world/terrain.json: missing Size"},
    };
    for (const LevelCase& c : cases) {
        json map = SmallMap();
        c.Break(map);
        const auto result = world::MapLoader::LoadText(map.dump(), "data/world/terrain.json");
        EXPECT_FALSE(result.IsOk()) << c.Name;
        EXPECT_EQ(result.Error.rfind(c.Message, 0), 0u) << c.Name << "\n  got: " << result.Error;
    }
    const auto broken = world::MapLoader::LoadText("{\"Name\": ", "data/world/city.json");
    EXPECT_EQ(broken.Error.rfind("data/world/city.json: malformed JSON at byte", 0), 0u) << broken.Error;
}

TEST_F(LoaderErrors, ABridgeCarriesTheRoadOverWater)
{
    json map = SmallMap();
    map["Water"][0]["Center"] = {0, 0};
    map["Bridges"] = json::array({{{"Name", "B"}, {"Road", "Main"}, {"Center", {0, 0}}, {"Length", 56},
                                   {"DeckHeight", 1.5}, {"RampLength", 15}}});
    const auto result = world::MapLoader::LoadText(map.dump(), "data/world/terrain.json");
    ASSERT_TRUE(result.IsOk()) << result.Error;
    const world::WorldMap& m = *result.Value;
    EXPECT_NEAR(m.SurfaceHeight({0, 0}), 1.5f + world::RoadNetwork::ROAD_LIFT, 1e-4f);
    EXPECT_NEAR(m.SurfaceHeight({-35.5f, 0}), 0.75f + world::RoadNetwork::ROAD_LIFT, 1e-3f);  // half way up the ramp
    EXPECT_NEAR(m.SurfaceHeight({-60, 0}), world::RoadNetwork::ROAD_LIFT, 1e-4f);
    EXPECT_FALSE(m.IsInWater({0, 0}));
    EXPECT_TRUE(m.IsInWater({0, 8}));
    // The bed runs on under the deck.
    EXPECT_LT(m.Ground().SampleHeight(0, 3), -2.0f);
}
