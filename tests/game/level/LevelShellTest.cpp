#include "PlayFixture.h"

#include "scenes/ContentCache.h"
#include "scenes/world/LevelMode.h"

#include <string>

namespace {

struct ModeLevels {
    world::LevelMode Mode;
    const char* Prefix;
};

constexpr ModeLevels AllModes[] = {
    {world::LevelMode::Green, "Levels/GreenLevel"},
    {world::LevelMode::Snow, "Levels/SnowLevel"},
    {world::LevelMode::City, "Levels/CityLevel"},
};

} // namespace

class LevelShellTest : public PlayFixture {
protected:
    // Every level object of every mode is there with its data, start marker
    // and passenger container; only `running` of `mode` has its passengers.
    void ExpectOnlyRunningLevelPeopled(world::LevelMode mode, int running)
    {
        const world::GameContent& content = scenes::ContentCache::Get(*rt_).Content();
        for (const ModeLevels& m : AllModes) {
            for (int i = 1; i <= game::LevelManager::LevelsPerMode; ++i) {
                const std::string path = m.Prefix + std::to_string(i);
                engine::SceneObject* level = Find(path);
                ASSERT_NE(level, nullptr) << path;
                const auto* data = level->GetComponent<game::LevelData>();
                ASSERT_NE(data, nullptr) << path;
                EXPECT_NE(data->LevelStartPosition, nullptr) << path;
                ASSERT_EQ(data->Passengers, Find(path + "/Passengers")) << path;
                const bool isRunning = m.Mode == mode && i == running;
                const size_t expected = isRunning ? content.Levels(m.Mode).Levels[static_cast<size_t>(i - 1)].Passengers.size() : 0u;
                EXPECT_EQ(data->Passengers->Children().size(), expected) << path;
            }
        }
    }
};

// The hidden levels are built as shells, and the dressing of the modes not
// played is left out; the level the player starts has every waiting
// passenger, and the next start builds its own level and mode in full.
TEST_F(LevelShellTest, OnlyTheRunningLevelHasItsPassengers)
{
    Start(app::PlayMode::Snow, 7, 2);
    ASSERT_EQ(game::LevelManager::Instance.Get()->SelectedLevel, 7);
    ExpectOnlyRunningLevelPeopled(world::LevelMode::Snow, 7);
    EXPECT_TRUE(Visible("Levels/SnowLevel7/Passengers"));
    // Only the mode being played is dressed.
    EXPECT_FALSE(Find("SnowEnv")->Children().empty());
    EXPECT_TRUE(Find("GreenEnv")->Children().empty());
    EXPECT_EQ(Find("CityEnvironment/Furniture1"), nullptr);

    Start(app::PlayMode::City, 2, 1);
    ExpectOnlyRunningLevelPeopled(world::LevelMode::City, 2);
    EXPECT_GT(Find("Levels/CityLevel2/Passengers")->Children().size(), 0u);
    EXPECT_NE(Find("CityEnvironment/Furniture1"), nullptr);
    EXPECT_NE(Find("CityEnvironment/DressingCollision"), nullptr);
    EXPECT_TRUE(Find("GreenEnv")->Children().empty());
    EXPECT_TRUE(Find("SnowEnv")->Children().empty());
}
