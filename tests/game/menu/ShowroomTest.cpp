/*
 * Checks the bus showroom: which model stands on the stand, what its bars, price and buttons show,
 * which choice is stored and how a purchase changes all of these. Most tests go through
 * OpenShowroom, which lets the stand be set up before Step presses the arrows. Saved results are
 * read with OpenFromDisk, apart from the Store that the tests write to. Bus numbers and Ids are
 * 1-based, while the stored choice and the catalogue are 0-based.
 */
#include "MenuFixture.h"

class ShowroomTest : public MenuFixture {
protected:
    // 1-based numbers of the bus models shown on the stand.
    std::vector<int> ShownBuses()
    {
        // Numbers come out in ascending order, so several models shown at once appear as a list
        // such as 1, 2, 3, 4.
        std::vector<int> out;
        for (size_t i = 0; i < Menu().Buses.size(); ++i)
            if (Menu().Buses[i]->IsActiveSelf())
                out.push_back(static_cast<int>(i) + 1);
        return out;
    }
    // Opens the menu and lets the stand be set up.
    game::MainMenu& OpenShowroom()
    {
        game::MainMenu& menu = OpenMenu();
        // The stand is set up after a tenth of a second, or 6 frames at 60 a second. Before that
        // no bus is selected and the tests could not read SelectedBus.
        RunFrames(7);
        menu.OnMainMenuPlayClick();
        return menu;
    }
    // The sign gives the direction and the size the number of presses; zero presses nothing.
    void Step(int arrows)
    {
        for (int i = 0; i < std::abs(arrows); ++i)
            arrows > 0 ? Menu().OnBusSelectionRightArrowButtonClicked() : Menu().OnBusSelectionLeftArrowButtonClicked();
    }
    // The default of -1 is no bus index, so a choice that was never saved can't pass for bus 1,
    // which is stored as 0.
    int StoredChoice() { return OpenFromDisk()->GetInt("SelectedTruck", -1); }
};

TEST_F(ShowroomTest, StoredChoiceIsOnTheStandATenthOfASecondIntoTheVisit)
{
    StoreUnlocked("Bus3");
    // The choice counts from 0, so 2 means Bus3.
    Store().SetInt("SelectedTruck", 2);
    game::MainMenu& menu = OpenMenu();
    EXPECT_EQ(ShownBuses(), (std::vector<int>{1, 2, 3, 4})) << "the scene's own look until then";
    EXPECT_FALSE(Gm().SelectedBus);
    // Five frames are about 0.083 s, still short of the tenth. Two more make about 0.117 s and are
    // past it.
    RunFrames(5);
    EXPECT_EQ(ShownBuses().size(), 4u);
    RunFrames(2);
    EXPECT_EQ(ShownBuses(), std::vector<int>{3});
    EXPECT_EQ(Gm().SelectedBus, Gm().BusesDataList[2]);
    EXPECT_TRUE(Shown(menu.PlayButtonOnBusSelection));
    EXPECT_FALSE(Shown(menu.LockPanel));
    EXPECT_FLOAT_EQ(menu.BusSpeedFillBar->GetFillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(menu.BusBrakeFillBar->GetFillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(menu.BusGripFillBar->GetFillAmount(), 0.7f);
}

TEST_F(ShowroomTest, ArrowsWrapAroundAndEachBusShowsItsBars)
{
    struct Case {
        int From;     // 1-based
        int Arrows;   // +right, -left
        int To;
        float Speed, Brake, Grip;
    };
    // The brake bar shows the suspension and the grip bar the brakes.
    const Case cases[] = {
        {1, -1, 4, 0.75f, 0.6f, 0.8f},
        {4, +1, 1, 0.4f, 0.3f, 0.3f},
        {1, +2, 3, 0.6f, 0.5f, 0.7f},
        {1, -3, 2, 0.5f, 0.4f, 0.5f},
    };
    game::MainMenu& menu = OpenShowroom();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " by " + std::to_string(c.Arrows));
        // Walks from the bus left by the previous case to the start of this one. After the third
        // case bus 3 is shown and the fourth starts at 1, which gives -2, two presses to the left.
        Step(c.From - 1 - (Gm().SelectedBus->Id - 1));
        ASSERT_EQ(Gm().SelectedBus->Id, c.From);
        // Read after the walk to the start, so its presses don't count.
        const int clicks = Clicks();
        Step(c.Arrows);
        EXPECT_EQ(ShownBuses(), std::vector<int>{c.To});
        EXPECT_EQ(Gm().SelectedBus, Gm().BusesDataList[static_cast<size_t>(c.To - 1)]);
        EXPECT_FLOAT_EQ(menu.BusSpeedFillBar->GetFillAmount(), c.Speed);
        EXPECT_FLOAT_EQ(menu.BusBrakeFillBar->GetFillAmount(), c.Brake);
        EXPECT_FLOAT_EQ(menu.BusGripFillBar->GetFillAmount(), c.Grip);
        EXPECT_EQ(Clicks(), clicks + std::abs(c.Arrows));
    }
}

TEST_F(ShowroomTest, BusNotOwnedShowsItsPriceAndLeavesTheStoredChoiceOnTheLastOwnedBus)
{
    StoreUnlocked("Bus2");
    game::MainMenu& menu = OpenShowroom();
    Step(+1);
    EXPECT_EQ(StoredChoice(), 1) << "an owned bus shown is the choice at once";
    Step(+1);
    EXPECT_EQ(Gm().SelectedBus, Gm().BusesDataList[2]);
    EXPECT_TRUE(Shown(menu.LockPanel));
    EXPECT_FALSE(Shown(menu.PlayButtonOnBusSelection));
    EXPECT_EQ(menu.BusPriceText->GetText(), "7000");
    EXPECT_EQ(StoredChoice(), 1);
    // The index follows the last owned bus, not the locked one on the stand: SelectedBus is Bus3
    // while this still says Bus2.
    EXPECT_EQ(Gm().SelectedBusIndex, 1);
    // Goes from 3 past 4 around to 1, which is owned and therefore becomes the stored choice
    // again.
    Step(+2);
    EXPECT_TRUE(Shown(menu.PlayButtonOnBusSelection));
    EXPECT_FALSE(Shown(menu.LockPanel));
    EXPECT_EQ(StoredChoice(), 0);
}

TEST_F(ShowroomTest, BuyingNeedsCoinsEqualToThePrice)
{
    struct Case {
        const char* Name;
        int Coins;
        bool IsBought;
    };
    // The two sides of the limit: 3000 coins for a price of 3000 leave 0, and 2999 buy nothing.
    const Case cases[] = {{"exactly the price", 3000, true}, {"one coin short", 2999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshInstall();
        Store().SetInt("Curreny", c.Coins);
        game::MainMenu& menu = OpenShowroom();
        Step(+1);
        ASSERT_EQ(Gm().SelectedBus->Name, "Bus2");
        const int clicks = Clicks();
        menu.OnBuyBusButtonClicked();
        EXPECT_EQ(Clicks(), clicks + 1);
        // Opened after the purchase, so it holds what the handler had saved by then.
        auto disk = OpenFromDisk();
        if (c.IsBought) {
            EXPECT_EQ(Gm().Currency, 0);
            EXPECT_EQ(disk->GetInt("Curreny", -1), 0);
            // The default here is 1, so a missing key would count as locked and fail.
            EXPECT_EQ(disk->GetInt("Bus2IsLocked", 1), 0);
            EXPECT_EQ(disk->GetInt("SelectedTruck", -1), 1);
            EXPECT_FALSE(Gm().BusesDataList[1]->IsLocked);
            EXPECT_EQ(menu.TotalCash->GetText(), "0") << "at once, not a frame later";
            EXPECT_TRUE(Shown(menu.PlayButtonOnBusSelection));
            EXPECT_FALSE(Shown(menu.LockPanel));
            EXPECT_TRUE(Shown(menu.NewBusUnlockMsg));
            EXPECT_FALSE(Shown(menu.NoCoinsMsg));
        } else {
            EXPECT_EQ(Gm().Currency, 2999);
            EXPECT_EQ(disk->GetInt("Curreny", -1), 2999);
            EXPECT_FALSE(disk->HasKey("Bus2IsLocked"));
            // The arrow led to a locked bus, so the saved choice is still the first one.
            EXPECT_EQ(disk->GetInt("SelectedTruck", -1), 0);
            EXPECT_TRUE(Gm().BusesDataList[1]->IsLocked);
            EXPECT_TRUE(Shown(menu.LockPanel));
            EXPECT_TRUE(Shown(menu.NoCoinsMsg));
            EXPECT_FALSE(Shown(menu.NewBusUnlockMsg));
        }
        // Either notice for 3 real-time seconds.
        Rt().Clock().SetTimeScale(0.0);
        // Two frames before the 3 seconds are up the notice must still show, and the next two
        // frames take it away. The stopped game clock proves that real time is counted.
        RunReal(3.0 - 2 * Dt);
        EXPECT_TRUE(Shown(c.IsBought ? menu.NewBusUnlockMsg : menu.NoCoinsMsg));
        RunFrames(2);
        EXPECT_FALSE(Shown(menu.NewBusUnlockMsg));
        EXPECT_FALSE(Shown(menu.NoCoinsMsg));
    }

    // The bought bus stands on the next visit of a new run.
    Restart();
    FreshInstall();
    Store().SetInt("Curreny", 3000);
    OpenShowroom();
    Step(+1);
    Menu().OnBuyBusButtonClicked();
    Restart();
    // No arrow is pressed after the restart, so Bus2 can only be there because of the saved
    // choice.
    OpenShowroom();
    EXPECT_EQ(ShownBuses(), std::vector<int>{2});
    EXPECT_EQ(Gm().SelectedBus->Name, "Bus2");
    EXPECT_FALSE(Gm().SelectedBus->IsLocked);
}

TEST_F(ShowroomTest, BuyingAnOwnedBusOnlyClicks)
{
    game::MainMenu& menu = OpenShowroom();
    // Counted after opening, so entries saved by the visit itself don't disturb the comparison.
    const auto before = Store().AllEntries().size();
    menu.OnBuyBusButtonClicked();
    // One click for the play button in OpenShowroom and one for the purchase.
    EXPECT_EQ(Clicks(), 2);
    EXPECT_EQ(Gm().Currency, 100);
    EXPECT_EQ(Store().AllEntries().size(), before);
    EXPECT_FALSE(Shown(menu.NoCoinsMsg));
    EXPECT_FALSE(Shown(menu.NewBusUnlockMsg));
}
