/*
 * Plays levels to each ending and checks what the ending leaves behind: panels, coins, level
 * locks, the log and the game clock. A test starts a level through the fixture, notes the values
 * it will compare, then ends the level either by putting the bus in a volume and running frames or
 * by calling the play interface directly. Expectations are mostly differences from those noted
 * values, so they must be read after the start and before the ending. Later tests cover replaying,
 * pausing the countdown and the advert that follows a pause.
 */
#include "PlayFixture.h"

#include "engine/ui/Text.h"
#include "game/state/LevelItem.h"

#include <optional>
#include <ostream>
#include <vector>

namespace {

const std::string kPlayPanel = "PlayCanvas/PlayPanel";
const std::string kCompletePanel = "PlayCanvas/LevelCompletePanel";
const std::string kFailPanel = "PlayCanvas/LevelFailPanel";
const std::string kTimeUpPanel = "PlayCanvas/TimeUpPanel";
const std::string kPausePanel = "PlayCanvas/PausePanel";
const std::string kAdPanel = "AdsManager/AdsCanvas/AdMayAppearPanel";

// Depth-first search that tests the root before its children, so the first match in child order
// wins; null when nothing in the tree carries the tag.
engine::SceneObject* FirstWithTag(engine::SceneObject& root, const std::string& tag)
{
    if (root.Tag == tag)
        return &root;
    for (engine::SceneObject* child : root.Children())
        if (engine::SceneObject* found = FirstWithTag(*child, tag))
            return found;
    return nullptr;
}

// Takes a snapshot of the store that two moments can be compared by. Integers become text, so a
// stored 5 and a stored "5" look the same, and the entries keep the order in which the store lists
// them.
std::vector<std::pair<std::string, std::string>> EntriesBut(const platform::SqliteSettingsStore& store, const std::string& except)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : store.AllEntries())
        if (e.Key != except)
            out.emplace_back(e.Key, e.IsInt ? std::to_string(e.IntValue) : e.TextValue);
    return out;
}

} // namespace

class LevelEndTest : public PlayFixture {
protected:
    // Holds the bus in the drop volume, shown as if everyone were seated,
    // until the level is won.
    void WinAtTheDropPoint()
    {
        ASSERT_NE(Level()->DropPoint, nullptr);
        Level()->DropPoint->SetActive(true);
        Teleport(*Level()->DropPoint);
        // 400 frames of 0.02 s give the stop at most 8 s to be taken; the assertion below tells a
        // win from a loop that ran out.
        for (int step = 0; step < 400 && !Visible(kCompletePanel); ++step)
            driver_->Frame();
        ASSERT_TRUE(Visible(kCompletePanel)) << "the drop stop was never taken";
    }
    // The bus driven into the first water volume of the landscape.
    void FallIntoWater()
    {
        // Searches the terrain landscape only, so this helper is for levels played there.
        engine::SceneObject* water = FirstWithTag(*Find("TerrainEnvironment"), "Water");
        ASSERT_NE(water, nullptr);
        Teleport(*water);
        // Touching water needs no waiting at a stop, so 20 frames, 0.4 s, are enough.
        for (int step = 0; step < 20 && !Visible(kFailPanel); ++step)
            driver_->Frame();
        ASSERT_TRUE(Visible(kFailPanel)) << "the water did not end the level";
    }
    // Reads the live store, with 0 for a missing entry. The key must keep exactly this spelling,
    // or the fallback would be compared instead of the balance.
    int Coins() const { return store_->GetInt("Curreny", 0); }
};

// A win stops the level for good: the water reached afterwards, or another
// report of either ending, changes neither the panels nor the store.
TEST_F(LevelEndTest, WaterAfterAWinChangesNothing)
{
    Start(app::PlayMode::Green, 1);
    const int coins = Coins();
    WinAtTheDropPoint();
    EXPECT_EQ(Coins(), coins + Level()->LevelReward);
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 0.0);
    // Taken after the win, so the reward and the unlock are already in it and only a later write
    // can make the comparison fail.
    const auto before = EntriesBut(*store_, "");
    const int unlocked = rt_->Log().Count("Unlocked");

    Ui()->LevelFail();
    Ui()->LevelComplete();
    // The extra frames give anything the two calls might have put off a chance to show.
    Frames(60);
    EXPECT_TRUE(Visible(kCompletePanel));
    EXPECT_FALSE(Visible(kFailPanel));
    EXPECT_FALSE(Visible(kTimeUpPanel));
    EXPECT_FALSE(Visible(kPlayPanel));
    EXPECT_EQ(EntriesBut(*store_, ""), before) << "no second reward, no second unlock";
    EXPECT_EQ(rt_->Log().Count("Unlocked"), unlocked);
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 0.0);
}

TEST_F(LevelEndTest, AWinAfterTheWaterChangesNothing)
{
    Start(app::PlayMode::Green, 2);
    const int coins = Coins();
    FallIntoWater();
    EXPECT_FALSE(Visible(kPlayPanel));
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 0.0);

    Ui()->LevelComplete();
    Frames(10);
    EXPECT_TRUE(Visible(kFailPanel));
    EXPECT_FALSE(Visible(kCompletePanel));
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(store_->HasKey("Level3IsLocked"));
    // The list counts from zero, so index 2 is level 3, the one a win in level 2 would open.
    EXPECT_TRUE(Gm()->GreenLevelsDataList[2]->IsLocked);
}

namespace {

// One win and what it should leave in the store. With an empty NextKey the stored value afterwards
// is not compared.
struct WinCase {
    app::PlayMode Mode;
    int Level;
    const char* NextKey;             // empty: the last level of its mode
    // No value means that the test writes nothing, so the win meets a store without the key.
    std::optional<int> StoredBefore; // the next level's lock key before the win
    int StoredAfter;
    bool IsUnlockLogged;
};

// Also forms part of the generated test names, so the words must stay free of spaces and
// punctuation.
const char* ModeName(app::PlayMode mode)
{
    return mode == app::PlayMode::Green ? "Green" : mode == app::PlayMode::Snow ? "Snow" : "City";
}

// GoogleTest finds this by argument type and uses it to describe the case in failure messages; it
// has to stay in the namespace of WinCase.
void PrintTo(const WinCase& c, std::ostream* os) { *os << ModeName(c.Mode) << " level " << c.Level; }

class WinProgressTest : public LevelEndTest, public ::testing::WithParamInterface<WinCase> {};

} // namespace

// A win pays the level's reward every time; it unlocks the next level of the
// mode only where the key still reads locked, and flushes the store.
TEST_P(WinProgressTest, WinUnlocksTheNextLevelAndPaysTheReward)
{
    const WinCase c = GetParam();
    Start(c.Mode, c.Level);
    game::LevelList& list = c.Mode == app::PlayMode::Green ? Gm()->GreenLevelsDataList
                            : c.Mode == app::PlayMode::Snow ? Gm()->SnowLevelsDataList
                                                            : Gm()->CityLevelsDataList;
    const std::string nextKey = c.NextKey;
    // Written once the level is running, so the case passes only if the win itself reads the key,
    // not a value remembered from the start.
    if (c.StoredBefore)
        store_->SetInt(nextKey, *c.StoredBefore);
    // Marks the next level locked in memory whatever the store says, so the check at the end
    // proves that the win cleared it. The list counts from zero: for level 3, index 3 is level 4.
    // The last level has no next entry to mark.
    if (!nextKey.empty())
        list[static_cast<size_t>(c.Level)]->IsLocked = true;
    const int coins = Coins();
    const int reward = Level()->LevelReward;
    ASSERT_GT(reward, 0);
    const int unlocked = rt_->Log().Count("Unlocked");
    // Coins are left out because every win changes them; the last-level cases compare all the
    // rest.
    const auto others = EntriesBut(*store_, "Curreny");

    // No frame runs between this call and the checks, so panels, clock and store must all be
    // settled when it returns.
    Ui()->LevelComplete();

    EXPECT_TRUE(Visible(kCompletePanel));
    EXPECT_FALSE(Visible(kPlayPanel));
    EXPECT_FALSE(Visible("PlayCanvas/MobileDragPanel"));
    EXPECT_EQ(Ui()->RewardText->GetText(), std::to_string(reward));
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 0.0);
    EXPECT_EQ(rt_->Log().Count("Unlocked"), unlocked + (c.IsUnlockLogged ? 1 : 0));

    // A second store opened on the same folder sees what has reached the disk, not what the
    // running game merely holds.
    auto disk = OpenFromDisk();
    EXPECT_EQ(disk->GetInt("Curreny", 0), coins + reward) << "the coins are paid and flushed";
    if (nextKey.empty()) {
        EXPECT_EQ(EntriesBut(*store_, "Curreny"), others) << "the last level writes nothing but the coins";
    } else {
        EXPECT_TRUE(disk->HasKey(nextKey)) << "flushed";
        // The fallback of -1 matches no expected value, so a missing key cannot pass for an
        // unlocked 0.
        EXPECT_EQ(disk->GetInt(nextKey, -1), c.StoredAfter);
        EXPECT_FALSE(list[static_cast<size_t>(c.Level)]->IsLocked);
    }
}

// A missing key and a stored 1 both count as locked: they become 0 and are logged. A stored 0 is
// already open and a stored 5 is left at 5, both without a log line. Level 15 ends its mode and
// has no next key.
INSTANTIATE_TEST_SUITE_P(
    Levels, WinProgressTest,
    ::testing::Values(WinCase{app::PlayMode::Green, 3, "Level4IsLocked", std::nullopt, 0, true},
                      WinCase{app::PlayMode::Snow, 5, "OffLevel6IsLocked", 1, 0, true},
                      WinCase{app::PlayMode::City, 7, "CityLevel8IsLocked", 0, 0, false},
                      WinCase{app::PlayMode::Green, 9, "Level10IsLocked", 5, 5, false},
                      WinCase{app::PlayMode::Green, 15, "", std::nullopt, 0, false},
                      WinCase{app::PlayMode::City, 15, "", std::nullopt, 0, false}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return ModeName(info.param.Mode) + std::to_string(info.param.Level); });

// Replaying leaves the clock as the ending left it: the old scene gets no
// game time, and the new interface starts it again.
TEST_F(LevelEndTest, ReplayKeepsTheClockFrozenUntilTheNewInterfaceStartsIt)
{
    Start(app::PlayMode::Green, 1);
    AdvanceGame(1.0);
    Ui()->LevelComplete();
    // Keeps hold of the interface of the old scene; it reads null once that object is destroyed,
    // which proves a real reload rather than a reset.
    engine::WeakRef<game::PlayUI> old = game::PlayUI::Instance;
    Click(kCompletePanel + "/Card/ReplayButton");
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 0.0);
    // Ticks are compared as well as the scale, because the scale is back at 1 by the end of the
    // next frame and could not show whether time had slipped through.
    const int64_t ticks = rt_->Clock().GameTicks();
    driver_->Frame();
    EXPECT_EQ(rt_->Clock().GameTicks(), ticks) << "game time passed between the replay and the new level";
    ASSERT_EQ(rt_->Scenes().ActiveScene(), "GamePlay");
    EXPECT_EQ(old.Get(), nullptr) << "the scene was not reloaded";
    ASSERT_NE(Ui(), nullptr);
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 1.0);
    EXPECT_FALSE(Gm()->IsGameEnded);
    EXPECT_TRUE(Visible(kPlayPanel));
    EXPECT_FALSE(Visible(kCompletePanel));
}

// The countdown runs on game time: a minute of pause costs nothing.
TEST_F(LevelEndTest, PausingForAMinuteKeepsTheTimeLeft)
{
    Start(app::PlayMode::Green, 1);
    // The countdown starts after 3 s, so 10.5 s leave 7.5 s of counting and 7 whole seconds gone.
    // The spare half second keeps the pause away from a tick.
    AdvanceGame(10.5);
    const int left = Ui()->time;
    const std::string shown = *driver_->LabelText(kPlayPanel + "/TimePanel/TimeText");
    EXPECT_EQ(left, Level()->LevelTime - 7);

    Click(kPlayPanel + "/PauseButton");
    EXPECT_TRUE(Visible(kPausePanel));
    EXPECT_FALSE(Visible(kPlayPanel));
    EXPECT_FALSE(Visible("PlayCanvas/MobileDragPanel"));
    AdvanceReal(60.0);
    EXPECT_EQ(Ui()->time, left);
    EXPECT_EQ(*driver_->LabelText(kPlayPanel + "/TimePanel/TimeText"), shown);
    EXPECT_FALSE(Gm()->IsGameEnded);

    Click(kPausePanel + "/Card/ResumeButton");
    EXPECT_FALSE(Visible(kPausePanel));
    EXPECT_TRUE(Visible(kPlayPanel));
    EXPECT_TRUE(Visible("PlayCanvas/MobileDragPanel"));
    EXPECT_EQ(Ui()->time, left);
    // Counting goes from 7.5 s to 8.5 s, which crosses exactly one whole second.
    AdvanceGame(1.0);
    EXPECT_EQ(Ui()->time, left - 1);
}

namespace {

// An AdsStatus of 0 leaves adverts on and 1 switches them off; Name becomes the end of the test's
// name.
struct PauseAdCase {
    const char* Name;
    int AdsStatus;
};

void PrintTo(const PauseAdCase& c, std::ostream* os) { *os << c.Name; }

class PauseAdTest : public PlayFixture, public ::testing::WithParamInterface<PauseAdCase> {};

} // namespace

// Every pause asks for an interstitial one real second later, even when the
// player has resumed by then; with ads switched off in the store, none.
TEST_P(PauseAdTest, PauseAsksForAnInterstitialOneRealSecondLater)
{
    const PauseAdCase c = GetParam();
    Start(app::PlayMode::Green, 1);
    AdvanceGame(1.0);
    // Written after the ads manager has started, so only the level's own
    // reading of the store stands between the pause and the advert.
    store_->SetInt("AdsStatus", c.AdsStatus);
    // Adverts shown before the pause are counted here, so only new ones matter below.
    const int shown = network_->ShowCount("interstitial");
    ASSERT_FALSE(Visible(kAdPanel));

    Click("PlayCanvas/PlayPanel/PauseButton");
    AdvanceReal(0.5);
    Click("PlayCanvas/PausePanel/Card/ResumeButton");
    // 0.5 s and 0.46 s make 0.96 s since the pause, just short of the second; the next 0.08 s
    // bring it to 1.04 s, just past it.
    AdvanceReal(0.46);
    EXPECT_FALSE(Visible(kAdPanel)) << "asked for too early";
    AdvanceReal(0.08);
    EXPECT_EQ(Visible(kAdPanel), c.AdsStatus == 0);
    // Long enough for the panel to go and the advert to be counted, and for a second, unwanted
    // request to show up in the count.
    AdvanceReal(3.0);
    EXPECT_EQ(network_->ShowCount("interstitial"), shown + (c.AdsStatus == 0 ? 1 : 0));
    EXPECT_FALSE(Visible(kAdPanel));
    EXPECT_EQ(rt_->Clock().GetTimeScale(), 1.0) << "the advert does not touch the clock";
}

INSTANTIATE_TEST_SUITE_P(AdsSetting, PauseAdTest, ::testing::Values(PauseAdCase{"AdsOn", 0}, PauseAdCase{"AdsOff", 1}),
                         [](const ::testing::TestParamInfo<PauseAdCase>& info) { return std::string(info.param.Name); });
