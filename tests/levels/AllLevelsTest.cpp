// Every level can be won: the autopilot drives each one through the same
// buttons and controls a player uses, inside the level's time.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"
#include "game/level_ui/PlayUI.h"
#include "vehicle/CameraClearance.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Name is the readable start of the test name, and Level completes it.
struct LevelCase {
    app::PlayMode Mode;
    const char* Name;
    int Level;
};

// Test names have to be unique and made of plain letters and digits, so Green and 7 become Green7.
// The index in info is not used.
std::string CaseName(const testing::TestParamInfo<LevelCase>& info)
{
    return std::string(info.param.Name) + std::to_string(info.param.Level);
}

// Three modes with 15 levels give 45 cases, in the order Green1, Snow1, City1, Green2.
std::vector<LevelCase> AllLevels()
{
    std::vector<LevelCase> out;
    for (int level = 1; level <= 15; ++level) {
        out.push_back({app::PlayMode::Green, "Green", level});
        out.push_back({app::PlayMode::Snow, "Snow", level});
        out.push_back({app::PlayMode::City, "City", level});
    }
    return out;
}

class EveryLevel : public testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override
    {
        // CaseName ignores the index, so 0 will do here. The process id keeps parallel runs of the
        // same case out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("bus_levels_" + CaseName({GetParam(), 0}) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        services_ = app::GameServices::Headless(folder_.string(), rt_.Log());
        // Services come before the first scene, whose objects may look for them as soon as it
        // loads.
        services_->ProvideTo(rt_);
        app::SceneCatalog::RegisterAll(rt_);
        rt_.Scenes().LoadNow(app::SceneCatalog::FirstScene);
        driver_ = std::make_unique<app::ScenarioDriver>(rt_);
    }
    void TearDown() override
    {
        // The driver works on the runtime and goes first. The services are withdrawn before they
        // are destroyed, so the runtime is not left holding dead ones.
        driver_.reset();
        services_->WithdrawFrom(rt_);
        services_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Records the failing line with the driver's error, and returns the result so that the
    // caller's ASSERT_TRUE can end the test there.
    bool Step(const std::string& line)
    {
        std::string error;
        bool ok = driver_->RunLine(line, error);
        EXPECT_TRUE(ok) << line << ": " << error;
        return ok;
    }

    // Declared first and therefore destroyed last: the services write to its log and the driver
    // refers to it.
    engine::Runtime rt_;
    std::filesystem::path folder_;
    std::unique_ptr<app::GameServices> services_;
    std::unique_ptr<app::ScenarioDriver> driver_;
};

TEST_P(EveryLevel, TheAutopilotWinsItInTime)
{
    const LevelCase& c = GetParam();
    ASSERT_TRUE(driver_->StartLevel(c.Mode, c.Level, 1)) << driver_->LastError();
    const double start = rt_.Clock().GameTime();
    // City levels announce the drop-off with a notice of their own; Green and Snow share the
    // other.
    const std::string notice = c.Mode == app::PlayMode::City ? "DropPassengerNotificationCity" : "DropPassengerNotificationTerrain";
    ASSERT_TRUE(Step("click PlayCanvas/PlayPanel/EngineButton"));
    ASSERT_TRUE(Step("drive pickup timeout 400"));
    ASSERT_TRUE(Step("wait-until visible PlayCanvas/PlayPanel/OpenDoorButton timeout 15"));
    ASSERT_TRUE(Step("click PlayCanvas/PlayPanel/OpenDoorButton"));
    // Gives the game a moment to switch to the boarding camera, which is checked next.
    ASSERT_TRUE(Step("wait-game 0.1"));
    {
        // The boarding view stands at one of its places, clear of the
        // buildings and hillsides, and sees the door from a few metres off.
        game::Gameplay* bus = game::Gameplay::Instance.Get();
        ASSERT_TRUE(bus && bus->ParkingCamera && bus->ParkingCamera->IsActiveInHierarchy());
        auto* view = bus->ParkingCamera->GetComponent<vehicle::CameraClearance>();
        ASSERT_NE(view, nullptr);
        // ChosenPlace is an index into Places, so a value equal to the size means that no place
        // was usable.
        EXPECT_LT(view->ChosenPlace(), static_cast<int>(view->Places.size())) << "every place was hidden";
        // LookAt is given relative to the bus, so it is turned into a world position before the
        // distance is measured.
        const engine::Vec3 door = bus->GetTransform().TransformPoint(view->LookAt);
        EXPECT_GT(glm::distance(bus->ParkingCamera->GetTransform().Position(), door), 4.0f);
        RecordProperty("BoardingViewPlace", view->ChosenPlace());
    }
    ASSERT_TRUE(Step("wait-until visible PlayCanvas/PlayPanel/" + notice + " timeout 90"));
    ASSERT_TRUE(Step("drive drop timeout 400"));
    ASSERT_TRUE(Step("wait-until visible PlayCanvas/LevelCompletePanel timeout 15"));
    EXPECT_FALSE(driver_->IsVisible("PlayCanvas/TimeUpPanel"));
    EXPECT_FALSE(driver_->IsVisible("PlayCanvas/LevelFailPanel"));
    // Inside the level's own time, counted from the first frame.
    game::LevelData* level = game::LevelData::Instance.Get();
    ASSERT_NE(level, nullptr);
    const double used = rt_.Clock().GameTime() - start;
    // Three seconds of slack are allowed: with a LevelTime of 300, a run of 302 seconds passes and
    // one of 303 fails.
    EXPECT_LT(used, level->LevelTime + 3.0) << "took " << used << " s of " << level->LevelTime;
    RecordProperty("SecondsUsed", static_cast<int>(used));
    RecordProperty("SecondsAllowed", level->LevelTime);
}

// CaseName supplies the last part of each test's name, such as City15, so a single level can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(AllModes, EveryLevel, testing::ValuesIn(AllLevels()), CaseName);

} // namespace
