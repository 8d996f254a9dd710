#include "PlayFixture.h"

#include "engine/ui/Text.h"

#include <cstdio>
#include <ostream>

namespace {

const std::string kComplete = "PlayCanvas/LevelCompletePanel";
const std::string kFail = "PlayCanvas/LevelFailPanel";
const std::string kTimeUp = "PlayCanvas/TimeUpPanel";

struct WinCase {
    app::PlayMode Mode;
    const char* Name;
};
std::ostream& operator<<(std::ostream& os, const WinCase& c) { return os << c.Name; }

std::string ResultClock(int seconds)
{
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
    return clock;
}

} // namespace

// The result cards' coins and time left, read from the game as the card shows.
class ResultDetailsTest : public PlayFixture {
protected:
    std::string TextOf(const std::string& path) const
    {
        engine::SceneObject* o = Find(path);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    void WinAtTheDropPoint()
    {
        ASSERT_NE(Level()->DropPoint, nullptr);
        Level()->DropPoint->SetActive(true);
        Teleport(*Level()->DropPoint);
        for (int step = 0; step < 400 && !Visible(kComplete); ++step)
            driver_->Frame();
        ASSERT_TRUE(Visible(kComplete)) << "the drop stop was never taken";
    }
    void FallIntoWater()
    {
        for (engine::SceneObject* env : {Find("TerrainEnvironment"), Find("CityEnvironment")})
            if (env && env->IsActiveInHierarchy())
                if (engine::SceneObject* water = FirstWater(*env)) {
                    Teleport(*water);
                    break;
                }
        for (int step = 0; step < 20 && !Visible(kFail); ++step)
            driver_->Frame();
        ASSERT_TRUE(Visible(kFail)) << "the water did not end the level";
    }
    static engine::SceneObject* FirstWater(engine::SceneObject& root)
    {
        if (root.Tag == "Water")
            return &root;
        for (engine::SceneObject* child : root.Children())
            if (engine::SceneObject* found = FirstWater(*child))
                return found;
        return nullptr;
    }
};

class ResultDetailsWinTest : public ResultDetailsTest, public ::testing::WithParamInterface<WinCase> {};

// After some driving, the win card shows the level's reward, the coins with
// the reward already paid, and the countdown where it stopped; the numbers
// stay put while the ad flow runs on behind the card.
TEST_P(ResultDetailsWinTest, AWinShowsRewardCoinsAndTimeLeft)
{
    Start(GetParam().Mode, 1);
    const int coinsBefore = Gm()->Currency;
    const int reward = Level()->LevelReward;
    const int levelTime = Level()->LevelTime;
    ASSERT_GT(reward, 0);
    // 3 s before the countdown takes the level's time, then 7 whole seconds off.
    AdvanceGame(10.5);
    ASSERT_EQ(Ui()->time, levelTime - 7);
    WinAtTheDropPoint();

    const int left = Ui()->time;
    EXPECT_LE(left, levelTime - 7);
    EXPECT_GE(left, levelTime - 7 - 10);
    const std::string clock = ResultClock(left);
    EXPECT_EQ(TextOf(kComplete + "/Card/RewardText"), std::to_string(reward));
    EXPECT_EQ(TextOf(kComplete + "/Card/CoinsText"), std::to_string(coinsBefore + reward));
    EXPECT_EQ(TextOf(kComplete + "/Card/TimeLeftText"), clock);
    EXPECT_EQ(Gm()->Currency, coinsBefore + reward);

    AdvanceReal(4.0);
    Frames(30);
    EXPECT_EQ(TextOf(kComplete + "/Card/CoinsText"), std::to_string(coinsBefore + reward));
    EXPECT_EQ(TextOf(kComplete + "/Card/TimeLeftText"), clock);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, ResultDetailsWinTest,
                         ::testing::Values(WinCase{app::PlayMode::Green, "Green"}, WinCase{app::PlayMode::Snow, "Snow"},
                                           WinCase{app::PlayMode::City, "City"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A second win in the same process counts the coins of both: the card is
// filled anew each time it shows, not once when the scene is built.
TEST_F(ResultDetailsTest, ASecondWinShowsBothRewards)
{
    Start(app::PlayMode::Green, 1);
    const int coinsBefore = Gm()->Currency;
    const int reward = Level()->LevelReward;
    WinAtTheDropPoint();
    Start(app::PlayMode::Green, 1);
    WinAtTheDropPoint();
    EXPECT_EQ(TextOf(kComplete + "/Card/CoinsText"), std::to_string(coinsBefore + 2 * reward));
}

// Running out of time reads 00:00; falling in the water before the countdown
// has even started still had the whole level's time left.
TEST_F(ResultDetailsTest, LossesShowTheTimeThatWasLeft)
{
    Start(app::PlayMode::Green, 1);
    const int levelTime = Level()->LevelTime;
    FallIntoWater();
    EXPECT_EQ(TextOf(kFail + "/Card/TimeLeftText"), ResultClock(levelTime));

    Start(app::PlayMode::Green, 1);
    AdvanceGame(4.5);
    ASSERT_GT(Ui()->time, 0);
    Ui()->time = 2;
    for (int step = 0; step < 200 && !Visible(kTimeUp); ++step)
        driver_->Frame();
    ASSERT_TRUE(Visible(kTimeUp));
    EXPECT_EQ(TextOf(kTimeUp + "/Card/TimeLeftText"), "00:00");
}
