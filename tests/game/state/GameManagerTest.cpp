/*
 * Checks the bus and level catalogue, then runs a GameManager on the fixture's SQLite store and
 * compares its fields with what was stored. StartGame places the manager and runs one frame, so a
 * setting that start-up should read has to be in Store() before that call. UnlockedNames and
 * Describe flatten the manager's lists and the store into strings, which lets a test compare a
 * whole state at once and notice extra entries. Reads through Store() also see writes still
 * waiting for a flush, while OpenFromDisk() sees just what has reached the disk.
 */
#include "StateFixture.h"

#include "game/state/DataProvider.h"
#include "game/state/GameManager.h"

#include <climits>
#include <set>
#include <utility>
#include <vector>

using game::GameManager;

namespace {

// Text values get quotes and integers do not, so a number stored as text would show up as a
// mismatch: Curreny=100 against Curreny='100'.
std::vector<std::string> Describe(const std::vector<platform::SqliteSettingsStore::Entry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.Key + "=" + (e.IsInt ? std::to_string(e.IntValue) : "'" + e.TextValue + "'"));
    return out;
}

// The order is fixed: buses, then Green, Snow and City levels, each in list order. The tests
// compare the whole vector, so changing this order breaks their expected lists.
std::vector<std::string> UnlockedNames(const GameManager& gm)
{
    std::vector<std::string> out;
    for (auto& b : gm.BusesDataList)
        if (!b->IsLocked)
            out.push_back(b->Name);
    for (auto* list : {&gm.GreenLevelsDataList, &gm.SnowLevelsDataList, &gm.CityLevelsDataList})
        for (auto& l : *list)
            if (!l->IsLocked)
                out.push_back(l->Name);
    return out;
}

} // namespace

class GameManagerTest : public StateFixture {
protected:
    // Places a GameManager in the scene and lets its start-up run.
    GameManager& StartGame()
    {
        // The runtime owns the component, so the returned reference is dead once Restart() or
        // FreshInstall() has replaced the runtime.
        auto& gm = Rt().CreateObject("GameManager").AddComponent<GameManager>();
        Rt().Frame(1.0 / 60.0);
        return gm;
    }
};

TEST(DataProviderTest, CatalogueShapeAndFreshRecordsPerCall)
{
    auto buses = game::DataProvider::GetVehiclesDataList();
    auto green = game::DataProvider::GetGreenLevelsDataList();
    auto snow = game::DataProvider::GetSnowLevelsDataList();
    auto city = game::DataProvider::GetCityLevelsDataList();
    // These sizes are asserted because the fixed indexes below would run past the end of a shorter
    // list.
    ASSERT_EQ(buses.size(), 4u);
    ASSERT_EQ(green.size(), 15u);
    ASSERT_EQ(snow.size(), 15u);
    ASSERT_EQ(city.size(), 15u);
    EXPECT_EQ(buses[3]->Price, 12000);
    EXPECT_EQ(green[14]->Name, "Level15");
    EXPECT_EQ(snow[6]->Name, "OffLevel7");
    EXPECT_EQ(city[14]->TimeSeconds, 300);

    std::set<std::string> names;
    size_t count = 0;
    // The set and the counter run across all four lists, 4 + 15 + 15 + 15 = 49 records, so a name
    // repeated in another list makes the set smaller than the count. Uniqueness matters because
    // lock keys are built from the name, as in Level1IsLocked and OffLevel1IsLocked: two equal
    // names would share one stored lock.
    auto check = [&](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            // Ids count from 1 while the lists count from 0, and just the first record of each
            // list starts open.
            EXPECT_EQ(list[i]->Id, static_cast<int>(i) + 1);
            EXPECT_EQ(list[i]->IsLocked, i != 0) << list[i]->Name;
            names.insert(list[i]->Name);
            ++count;
        }
    };
    check(buses);
    check(green);
    check(snow);
    check(city);
    EXPECT_EQ(names.size(), count) << "names are unique across the catalogue";

    // Each call has to build new records. If both lists shared them, opening level 2 in one would
    // open it in the other.
    auto again = game::DataProvider::GetGreenLevelsDataList();
    EXPECT_NE(again[1].get(), green[1].get());
    again[1]->IsLocked = false;
    EXPECT_TRUE(green[1]->IsLocked);
}

TEST_F(GameManagerTest, FreshInstallStoresExactlyTheStartUpKeys)
{
    GameManager& gm = StartGame();
    EXPECT_EQ(gm.Currency, 100);
    EXPECT_TRUE(gm.IsCurrencyUpdated);
    EXPECT_EQ(gm.SelectedBusIndex, 0);
    EXPECT_EQ(gm.GameStartCount, 1);
    EXPECT_TRUE(gm.IsGameFirstLoop);
    EXPECT_FALSE(gm.IsGreenMode || gm.IsSnowMode || gm.IsCityMode);
    EXPECT_EQ(gm.SelectedBus, nullptr);
    EXPECT_EQ(gm.SelectedGreenLevel, nullptr);
    EXPECT_EQ(UnlockedNames(gm), (std::vector<std::string>{"Bus1", "Level1", "OffLevel1", "CityLevel1"}));
    // Control 1 is the default handed out when nothing is stored; the list below has no
    // PlayerControl key.
    EXPECT_EQ(gm.GetPlayerControl(), 1);
    EXPECT_TRUE(Rt().Log().Contains("set"));
    EXPECT_EQ(device_->IsKeepScreenOn(), true);

    // The whole store is compared in key order, so one additional write at start-up fails here.
    // Bus1 is open without a key of its own, whereas the first level of each mode gets one.
    const std::vector<std::string> expected{
        "CityLevel1IsLocked=0",  "Curreny=100",          "GameStartCount=1",        "IsLocalCurrencySet='No'",
        "Level1IsLocked=0",      "LocalCurrencyOne='USD 01'", "LocalCurrencyThree='USD 05'",
        "LocalCurrencyTwo='USD 02'", "OffLevel1IsLocked=0",
    };
    EXPECT_EQ(Describe(Store().AllEntries()), expected);

    // The next start counts on and leaves the granted coins alone.
    Restart();
    // From here on gm refers to the ended process and must not be used.
    GameManager& second = StartGame();
    EXPECT_EQ(second.GameStartCount, 2);
    EXPECT_EQ(second.Currency, 100);
    EXPECT_EQ(Store().GetInt("Curreny", 0), 100);
}

TEST_F(GameManagerTest, StoredLockKeysApplyByTheFirstLevelRule)
{
    // The stored pairs are written before start-up, and unlocked lists every open name afterwards.
    // The last field says whether Level1IsLocked exists once start-up is over, be it from the
    // stored pairs or written by the manager.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        std::vector<std::string> unlocked;
        bool isLevel1KeyWritten;
    };
    // The second level's key steers the Green list. With Level2IsLocked at 7, level 1 is open by
    // the catalogue and its key stays absent, level 2 remains locked because 7 is not 0, and level
    // 3 opens through its own 0. With bus keys alone there is no Green progress, so start-up
    // writes the level 1 key as on a fresh install.
    const std::vector<Case> cases{
        {"progress up to Green level 6",
         {{"Level1IsLocked", 0}, {"Level2IsLocked", 0}, {"Level3IsLocked", 0}, {"Level4IsLocked", 0},
          {"Level5IsLocked", 0}, {"Level6IsLocked", 0}},
         {"Bus1", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "OffLevel1", "CityLevel1"},
         true},
        {"second level open, first key absent: per-level reading, level 1 open by the catalogue",
         {{"Level2IsLocked", 0}},
         {"Bus1", "Level1", "Level2", "OffLevel1", "CityLevel1"},
         false},
        {"second level key neither 0 nor 1 counts as progress but unlocks nothing",
         {{"Level2IsLocked", 7}, {"Level3IsLocked", 0}},
         {"Bus1", "Level1", "Level3", "OffLevel1", "CityLevel1"},
         false},
        {"only exactly 0 unlocks a bus",
         {{"Bus2IsLocked", 2}, {"Bus3IsLocked", 0}},
         {"Bus1", "Bus3", "Level1", "OffLevel1", "CityLevel1"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder, or keys from the case before would count as progress.
        // This also replaces the store, so Store() has to be called again afterwards.
        FreshInstall();
        for (auto& [key, value] : c.stored)
            Store().SetInt(key, value);
        GameManager& gm = StartGame();
        EXPECT_EQ(UnlockedNames(gm), c.unlocked);
        EXPECT_EQ(Store().HasKey("Level1IsLocked"), c.isLevel1KeyWritten);
        for (auto& level : gm.GreenLevelsDataList) {
            // No case stores a key above level 6, so levels 7 to 15 must keep the catalogue's
            // lock.
            if (level->Id > 6) {
                EXPECT_TRUE(level->IsLocked) << level->Name;
            }
        }
    }
}

TEST_F(GameManagerTest, StoredBalanceIsUsedAsItStandsAndSumsSaturate)
{
    // Stored 0 is the one balance here that turns into the starting 100. A negative one is kept:
    // -50 stays -50 and adding 300 gives 250. Sums stop at the ends of the int range, so 1 +
    // INT_MAX gives INT_MAX instead of wrapping to a negative balance.
    struct Case {
        int stored;
        int atStart;
        int added;
        int after;
    };
    const std::vector<Case> cases{
        {0, 100, 0, 100},
        {5, 5, -5, 0},
        {-50, -50, 300, 250},
        {INT_MAX, INT_MAX, 300, INT_MAX},
        {INT_MIN, INT_MIN, -12000, INT_MIN},
        {1, 1, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " add " + std::to_string(c.added));
        FreshInstall();
        Store().SetInt("Curreny", c.stored);
        GameManager& gm = StartGame();
        EXPECT_EQ(gm.Currency, c.atStart);
        gm.UpdateCurrencyStatus(c.added);
        EXPECT_EQ(gm.Currency, c.after);
        // The fallback 12345 equals none of the expected balances, so a key missing on disk cannot
        // pass as a match.
        EXPECT_EQ(OpenFromDisk()->GetInt("Curreny", 12345), c.after) << "every change is flushed";
    }
}

TEST_F(GameManagerTest, StartCountAtTheTopOfTheRangeStaysThere)
{
    // Counting this start would overflow the int, so the count has to stop at the maximum.
    Store().SetInt("GameStartCount", INT_MAX);
    EXPECT_EQ(StartGame().GameStartCount, INT_MAX);
}

TEST_F(GameManagerTest, StoredSelectedTruckOutsideTheCatalogueFallsBackToTheFirstBus)
{
    // With four buses the valid indexes are 0 to 3, which makes -1 and 4 the nearest values
    // outside.
    for (int stored : {-1, 4, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        FreshInstall();
        Store().SetInt("SelectedTruck", stored);
        GameManager& gm = StartGame();
        EXPECT_EQ(gm.SelectedBusIndex, 0);
        EXPECT_TRUE(Rt().Log().Contains("SelectedTruck " + std::to_string(stored) + " is not a bus, using 0"));
        EXPECT_EQ(Store().GetInt("SelectedTruck", 0), stored) << "the stored value is left for the showroom";
    }
    FreshInstall();
    Store().SetInt("SelectedTruck", 3);
    GameManager& gm = StartGame();
    EXPECT_EQ(gm.SelectedBusIndex, 3);

    // The setter refuses an index outside the list and leaves both the field and the stored value
    // as they were.
    gm.UpdateSelectedBusIndex(4);
    gm.UpdateSelectedBusIndex(-1);
    EXPECT_EQ(gm.SelectedBusIndex, 3);
    EXPECT_EQ(Store().GetInt("SelectedTruck", 0), 3);
    gm.UpdateSelectedBusIndex(2);
    EXPECT_EQ(OpenFromDisk()->GetInt("SelectedTruck", 0), 2);
}

TEST_F(GameManagerTest, PlayerControlIsStoredAndFlushed)
{
    GameManager& gm = StartGame();
    gm.UpdatePlayerControls(0);
    EXPECT_EQ(gm.GetPlayerControl(), 0);
    // The fallback is 1, so reading 0 proves that the key itself was written to disk.
    EXPECT_EQ(OpenFromDisk()->GetInt("PlayerControl", 1), 0);
}

TEST_F(GameManagerTest, UnlockEverythingLeavesCityAndIsNotFlushed)
{
    GameManager& gm = StartGame();
    // The new locks go into the lists and the store at once, but stay off the disk until some
    // later write flushes.
    gm.UnlockEverything();
    for (auto* list : {&gm.GreenLevelsDataList, &gm.SnowLevelsDataList})
        for (auto& l : *list)
            EXPECT_FALSE(l->IsLocked) << l->Name;
    for (auto& b : gm.BusesDataList)
        EXPECT_FALSE(b->IsLocked) << b->Name;
    // City keeps its catalogue state: level 1 open, levels 2 to 15 locked.
    for (auto& l : gm.CityLevelsDataList)
        EXPECT_EQ(l->IsLocked, l->Id != 1) << l->Name;
    EXPECT_FALSE(Store().HasKey("CityLevel2IsLocked"));
    EXPECT_EQ(gm.Currency, 100);

    EXPECT_FALSE(OpenFromDisk()->HasKey("Bus4IsLocked")) << "not on disk before the next flush";
    EXPECT_FALSE(OpenFromDisk()->HasKey("OffLevel15IsLocked"));
    gm.UpdatePlayerControls(0);   // any flushing write takes them along
    EXPECT_EQ(OpenFromDisk()->GetInt("Bus4IsLocked", 1), 0);
    EXPECT_EQ(OpenFromDisk()->GetInt("OffLevel15IsLocked", 1), 0);
}

TEST_F(GameManagerTest, InstanceFindsAPlacedManagerAndASecondCopyRemovesItself)
{
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // Start's builder adds a manager on every load, so coming back to the scene creates the second
    // copy this test is about.
    Rt().Scenes().Register("Start", [](engine::Runtime& r) { r.CreateObject("GameManager").AddComponent<GameManager>(); });
    Rt().Scenes().Register("Other", [](engine::Runtime& r) { r.CreateObject("Other"); });
    Rt().Scenes().LoadNow("Start");
    Rt().Frame(1.0 / 60.0);
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Rt().SurvivesLoads(first->Owner()));

    // These values differ from what start-up sets, so a copy that took over or ran start-up again
    // would be noticed.
    first->Currency = 42;
    first->IsGreenMode = true;
    first->IsGameFirstLoop = false;
    first->SelectedBus = first->BusesDataList[2];
    const auto before = Describe(Store().AllEntries());

    Rt().Scenes().Load("Other");
    Rt().Frame(1.0 / 60.0);
    Rt().Scenes().Load("Start");
    // Running on for half a second gives the copy time to remove itself before the managers are
    // counted.
    Rt().RunFor(0.5);
    EXPECT_EQ(GameManager::Instance(), first);
    int managers = 0;
    for (engine::SceneObject* root : Rt().Roots())
        if (root->GetComponent<GameManager>())
            ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(first->Currency, 42);
    EXPECT_TRUE(first->IsGreenMode);
    EXPECT_FALSE(first->IsGameFirstLoop);
    // Shared pointers are compared, so this also fails if the bus list was rebuilt with equal
    // records.
    EXPECT_EQ(first->SelectedBus, first->BusesDataList[2]);
    EXPECT_EQ(Describe(Store().AllEntries()), before) << "the copy writes nothing";
    EXPECT_EQ(Rt().Log().Count("GameManager start-up"), 1);
}

TEST_F(GameManagerTest, WithoutStoreOrDeviceTheGameStillStarts)
{
    // The services must be hidden before the manager starts. The fixture still owns both objects,
    // so its teardown works as usual.
    Rt().Provide<platform::SettingsStore>(nullptr);
    Rt().Provide<platform::Device>(nullptr);
    GameManager& gm = StartGame();
    EXPECT_EQ(gm.Currency, 100);
    EXPECT_EQ(UnlockedNames(gm), (std::vector<std::string>{"Bus1", "Level1", "OffLevel1", "CityLevel1"}));
    EXPECT_EQ(Rt().Log().Count("GameManager: no settings store, nothing is kept"), 1);
    EXPECT_EQ(Rt().Log().Count("GameManager: no device, the screen may dim"), 1);
    // Without a store the balance still changes in memory: 100 + 5 = 105.
    gm.UpdateCurrencyStatus(5);
    EXPECT_EQ(gm.Currency, 105);
}
