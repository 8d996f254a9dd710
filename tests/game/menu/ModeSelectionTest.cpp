/*
 * Drives the main menu's mode and level choice through its click handlers and compares the game
 * manager's selection, the glows, the locks and the scene that follows. Unlocks and settings go
 * into the store before OpenMenu, and the tests then read back what the menu made of them. Modes
 * are the numbers 0, 1 and 2 for Green, Snow and City, and the fixture's helpers turn such a
 * number into the matching catalogue, selection or set of level numbers. Level numbers are 1-based
 * in handlers and keys, while catalogue entries are 0-based.
 */
#include "MenuFixture.h"

#include <set>

namespace {

// Indexed by mode number. With the level number appended it gives the name to unlock, so mode 1
// and level 5 become "OffLevel5".
const char* const LevelNames[3] = {"Level", "OffLevel", "CityLevel"};

} // namespace

class ModeSelectionTest : public MenuFixture {
protected:
    // Whatever is neither 0 nor 1 ends up at City, so callers keep to 0..2. Entry i of the list is
    // level i + 1.
    const game::LevelList& Levels(int mode)
    {
        return mode == 0 ? Gm().GreenLevelsDataList : mode == 1 ? Gm().SnowLevelsDataList : Gm().CityLevelsDataList;
    }
    // Null as long as no level of that mode has been selected, which is why a test asserts it
    // before comparing.
    std::shared_ptr<game::LevelItem> Selected(int mode)
    {
        return mode == 0 ? Gm().SelectedGreenLevel : mode == 1 ? Gm().SelectedSnowLevel : Gm().SelectedCityLevel;
    }
    // 1-based numbers of the lit glows of a mode.
    std::set<int> Lit(int mode)
    {
        // A set of all lit glows rather than the first one found, so an old glow left on beside
        // the new one fails the comparison.
        std::set<int> out;
        for (size_t i = 0; i < menu_.Glows[mode].size(); ++i)
            if (menu_.Glows[mode][i]->IsActiveSelf())
                out.insert(static_cast<int>(i) + 1);
        return out;
    }
    // Collects the 1-based numbers of the open buttons and on the way checks that each lock icon
    // is the opposite of its button's state. Each button needs a Button component and a child
    // called "Lock".
    std::set<int> Interactable(int mode)
    {
        std::set<int> out;
        for (size_t i = 0; i < menu_.Buttons[mode].size(); ++i) {
            engine::SceneObject* button = menu_.Buttons[mode][i];
            const bool isOpen = button->GetComponent<engine::Button>()->IsInteractable();
            EXPECT_EQ(isOpen, !button->FindChild("Lock")->IsActiveSelf()) << "lock icon of level " << i + 1;
            if (isOpen)
                out.insert(static_cast<int>(i) + 1);
        }
        return out;
    }
};

TEST_F(ModeSelectionTest, StoredUnlocksOpenTheirButtonsAndPreselectTheEndOfTheUnbrokenRun)
{
    struct Case {
        const char* Name;
        int Mode;
        std::set<int> Unlocked;   // stored before the start; level 1 is unlocked in any case
        int Preselected;
    };
    std::set<int> all;
    for (int i = 1; i <= LevelsPerMode; ++i)
        all.insert(i);
    // In the last case the gap at level 4 ends the run, so level 3 is preselected although 5 is
    // open too.
    const Case cases[] = {
        {"first run, Green", 0, {1}, 1},
        {"first run, Snow", 1, {1}, 1},
        {"first run, City", 2, {1}, 1},
        {"Snow 1 to 5", 1, {1, 2, 3, 4, 5}, 5},
        {"every City level", 2, all, 15},
        {"Green 1 to 3 and 5", 0, {1, 2, 3, 5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without a new install the unlocks of the previous case would still be stored.
        FreshInstall();
        for (int level : c.Unlocked)
            StoreUnlocked(LevelNames[c.Mode] + std::to_string(level));
        game::MainMenu& menu = OpenMenu();
        EXPECT_EQ(Interactable(c.Mode), c.Unlocked);
        // The stored names differ only by their prefix, so the two other modes must still have
        // nothing but level 1 open.
        for (int other = 0; other < 3; ++other)
            if (other != c.Mode) {
                EXPECT_EQ(Interactable(other), std::set<int>{1});
            }

        menu.OnModeSelectionClick(c.Mode);
        EXPECT_EQ(Lit(c.Mode), std::set<int>{c.Preselected});
        ASSERT_TRUE(Selected(c.Mode));
        // Shared pointers compare by address, so a copy of the level with equal contents would
        // fail here.
        EXPECT_EQ(Selected(c.Mode), Levels(c.Mode)[c.Preselected - 1]) << "the catalogue's own entry";
        EXPECT_EQ(Clicks(), 1);
    }
}

TEST_F(ModeSelectionTest, ModeChoiceShowsItsPanelSetsOneFlagAndPreselectsEveryMode)
{
    game::MainMenu& menu = OpenMenu();
    engine::SceneObject* panels[3] = {menu.GreenLevelsPanel, menu.SnowLevelsPanel, menu.CityLevelsPanel};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        menu.ModeSelectionPanel->SetActive(true);
        // Cleared in each pass, so the three selections checked below can only come from this one
        // mode choice.
        Gm().SelectedGreenLevel = Gm().SelectedSnowLevel = Gm().SelectedCityLevel = nullptr;
        menu.OnModeSelectionClick(m);
        EXPECT_FALSE(Shown(menu.ModeSelectionPanel));
        EXPECT_TRUE(Shown(panels[m]));
        EXPECT_EQ(Gm().IsGreenMode, m == 0);
        EXPECT_EQ(Gm().IsSnowMode, m == 1);
        EXPECT_EQ(Gm().IsCityMode, m == 2);
        // Nothing is stored as unlocked here, so every mode falls back to level 1, entry 0.
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(Selected(mode), Levels(mode)[0]) << "mode " << mode;
        menu.OnBackClick(2);
        for (engine::SceneObject* panel : panels)
            EXPECT_FALSE(Shown(panel));
    }
}

TEST_F(ModeSelectionTest, ClickedLevelIsForgottenWhenAnyModeIsOpenedAgain)
{
    for (int level : {2, 3})
        StoreUnlocked("Level" + std::to_string(level));
    game::MainMenu& menu = OpenMenu();
    menu.OnModeSelectionClick(0);
    // Levels 1 to 3 are open and 3 was preselected, so picking 2 is a choice that differs from the
    // default and can be seen to get lost.
    menu.OnGreenLevelButtonClick(2);
    EXPECT_EQ(Gm().SelectedGreenLevel, Gm().GreenLevelsDataList[1]);
    EXPECT_EQ(Lit(0), std::set<int>{2});

    menu.OnBackClick(2);
    menu.OnModeSelectionClick(0);
    EXPECT_EQ(Gm().SelectedGreenLevel, Gm().GreenLevelsDataList[2]);
    EXPECT_EQ(Lit(0), std::set<int>{3});

    // Level 2 is picked again, but this time Snow is opened: the choice of one mode resets the
    // selection of the others too.
    menu.OnGreenLevelButtonClick(2);
    menu.OnBackClick(2);
    menu.OnModeSelectionClick(1);
    EXPECT_TRUE(Gm().IsSnowMode);
    EXPECT_FALSE(Gm().IsGreenMode);
    EXPECT_FALSE(Gm().IsCityMode);
    EXPECT_EQ(Gm().SelectedGreenLevel, Gm().GreenLevelsDataList[2]) << "back at its preselection";
}

TEST_F(ModeSelectionTest, LevelHandlersSelectTheLevelOfTheirOwnModeOnly)
{
    game::MainMenu& menu = OpenMenu();
    menu.OnModeSelectionClick(2);
    // Taken after the mode choice, so that only the level handlers' own clicks are counted below.
    const int clicks = Clicks();
    menu.OnCityLevelButtonClick(7);   // a locked level, reached only by a binding: the lock is not looked at
    menu.OnSnowLevelButtonClick(4);
    EXPECT_EQ(Gm().SelectedCityLevel, Gm().CityLevelsDataList[6]);
    EXPECT_EQ(Lit(2), std::set<int>{7});
    EXPECT_EQ(Gm().SelectedSnowLevel, Gm().SnowLevelsDataList[3]);
    EXPECT_EQ(Gm().SelectedGreenLevel, Gm().GreenLevelsDataList[0]);
    EXPECT_EQ(Clicks(), clicks + 2);

    // A level number no button carries selects nothing.
    menu.OnGreenLevelButtonClick(16);
    // 16 is one past the last of the 15 levels and 0 is one before the first. Both leave the
    // selection alone but still count as clicks, hence + 4 in total.
    menu.OnGreenLevelButtonClick(0);
    EXPECT_EQ(Gm().SelectedGreenLevel, Gm().GreenLevelsDataList[0]);
    EXPECT_EQ(Clicks(), clicks + 4);
}

TEST_F(ModeSelectionTest, PopUpOpensAtTheFirstChoiceMadeWhileItIsLoadedAndOncePerVisit)
{
    struct Case {
        const char* Name;
        int LoadedBeforeChoice;   // 1-based choice before which the pop-up's ad is ready; 0: never
        int OpenedAtChoice;       // 0: never
    };
    const Case cases[] = {
        {"loaded before the first choice", 1, 1},
        {"loaded before the second choice", 2, 2},
        {"never loaded", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshInstall();
        game::MainMenu& menu = OpenMenu();
        game::CPPopUpAd& popUp = *menu_.PopUp;
        int openedAt = 0;
        for (int choice = 1; choice <= 3; ++choice) {
            // Choices count from 1, so a case with 0 never gets its ad loaded.
            if (choice == c.LoadedBeforeChoice)
                popUp.IsAdLoaded = true;
            menu.OnModeSelectionClick(choice - 1);
            if (popUp.IsOpen()) {
                EXPECT_EQ(openedAt, 0) << "opened a second time at choice " << choice;
                openedAt = choice;
                // Closed at once, because a pop-up left open would be taken for a second opening
                // at the next choice.
                popUp.OnAdClose();
                ASSERT_FALSE(popUp.IsOpen());
            }
            menu.OnBackClick(2);
        }
        EXPECT_EQ(openedAt, c.OpenedAtChoice);
    }

    // The next visit of the menu may open it once more.
    OpenMenu();
    menu_.PopUp->IsAdLoaded = true;
    Menu().OnModeSelectionClick(0);
    EXPECT_TRUE(menu_.PopUp->IsOpen());
}

TEST_F(ModeSelectionTest, PlayCoversTheLevelPanelsAndLoadsThePlaySceneAfterTheAd)
{
    struct Case {
        const char* Name;
        bool AreInterstitialsOn;
        double LoadedAfter;   // real seconds
    };
    // 1 s, the interstitial (shown at its first check, moved on a second
    // later) or nothing, then 1 s.
    const Case cases[] = {{"ads on", true, 4.0}, {"ads off", false, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshInstall();
        if (!c.AreInterstitialsOn)
            Store().SetInt("AdsStatus", 1);
        game::MainMenu& menu = OpenMenu();
        menu.OnModeSelectionClick(2);
        ASSERT_TRUE(Shown(menu.CityLevelsPanel));
        const int clicks = Clicks();
        menu.OnLevelSelectionPlayButtonClick();
        EXPECT_EQ(Clicks(), clicks + 1);
        EXPECT_TRUE(Shown(menu.LoadingPanel));
        EXPECT_FALSE(Shown(menu.CityLevelsPanel));
        EXPECT_FALSE(Shown(menu.GreenLevelsPanel));
        EXPECT_FALSE(Shown(menu.SnowLevelsPanel));
        // Game time stands still from here, so the scene can only change if the waits count real
        // time.
        Rt().Clock().SetTimeScale(0.0);

        // Stops three frames short of the expected moment, and the four frames after it end one
        // frame past it. This pins the load without relying on exact sums of frame times.
        RunReal(c.LoadedAfter - 3 * Dt);
        EXPECT_EQ(Rt().Scenes().ActiveScene(), "MainMenu");
        RunFrames(4);
        EXPECT_EQ(Rt().Scenes().ActiveScene(), "GamePlay");
        EXPECT_EQ(network_->ShowCount("interstitial"), c.AreInterstitialsOn ? 1 : 0);
        // The mode and the level chosen in the menu have to outlive the scene change.
        EXPECT_TRUE(Gm().IsCityMode);
        EXPECT_EQ(Gm().SelectedCityLevel, Gm().CityLevelsDataList[0]);
    }
}
