/*
 * Drives the main menu's controller by calling its handlers directly and checks the panels, glows,
 * stored settings, sounds, coins and opened links that result. Most tests write stored values
 * first, then open the menu, because the managers and the controller take them up as they start.
 * Effects that come later, such as the coin counter, the notices and the ad before the showroom,
 * are checked by running frames up to just before and just after the moment they are due. Click
 * sounds are counted as proof that a handler ran, even when it changed nothing else.
 */
#include "MenuFixture.h"

#include "vehicle/VehicleSettings.h"

#include <optional>

using vehicle::MobileControlScheme;

namespace {

// Index of the first headless audio event of that kind (and clip), or -1.
int EventIndex(const engine::HeadlessAudioBackend& audio, const std::string& what, const std::string& clip = "")
{
    // The position in the list serves as the order in time, so two indexes can be compared to tell
    // which sound event came first. An empty clip matches any clip.
    const auto& events = audio.Events();
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].What == what && (clip.empty() || events[i].Clip == clip))
            return static_cast<int>(i);
    return -1;
}

} // namespace

class MainMenuTest : public MenuFixture {
protected:
    MobileControlScheme Scheme() { return vehicle::VehicleSettings::Get(Rt()).MobileController; }
};

TEST_F(MainMenuTest, FirstRunOpensOnTheMainPanelWithArrowsSoundAndTheStartCoins)
{
    Launch();
    // Frozen beforehand, so that the time scale of 1 below shows that opening the menu starts the
    // clock again.
    Rt().Clock().SetTimeScale(0.0);
    game::MainMenu& menu = OpenMenu();
    EXPECT_EQ(Rt().Clock().GetTimeScale(), 1.0);
    EXPECT_EQ(game::MainMenu::Instance.Get(), &menu);
    EXPECT_EQ(menu.TotalCash->GetText(), "100");
    EXPECT_TRUE(Shown(menu.ArrowControlGlow));
    EXPECT_FALSE(Shown(menu.SteeringControlGlow));
    EXPECT_EQ(Scheme(), MobileControlScheme::TouchButtons);
    EXPECT_TRUE(Shown(menu.SoundOnGlow));
    EXPECT_FALSE(Shown(menu.SoundOffGlow));
    EXPECT_EQ(game::SoundManager::Instance()->backgroundLoop->GetVolume(), 0.5f);
    EXPECT_TRUE(Shown(menu.MainMenuPanel));
    EXPECT_FALSE(Shown(menu.BusSelectionPanel));
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(MainMenuTest, StoredControlDecidesTheSchemeAndGlowAtCreation)
{
    struct Case {
        // No value means that the key is not written at all, which is the state of a first run.
        std::optional<int> Stored;
        MobileControlScheme Scheme;
        bool IsArrowLit;
        bool IsSteeringLit;
    };
    // A value the game never writes changes nothing: the scene's look and the
    // scheme that was set stay.
    const Case cases[] = {
        {std::nullopt, MobileControlScheme::TouchButtons, true, false},
        {1, MobileControlScheme::TouchButtons, true, false},
        {0, MobileControlScheme::SteeringWheel, false, true},
        {5, MobileControlScheme::SteeringWheel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored ? std::to_string(*c.Stored) : "absent");
        FreshInstall();
        if (c.Stored)
            Store().SetInt("PlayerControl", *c.Stored);
        Launch();
        // Set after the launch and before the menu exists. TouchButtons in the first two cases
        // must therefore come from the menu, and with 5 the wheel set here stays while both glows
        // remain dark as built.
        vehicle::VehicleSettings::Get(Rt()).MobileController = MobileControlScheme::SteeringWheel;
        game::MainMenu& menu = OpenMenu();
        EXPECT_EQ(Scheme(), c.Scheme);
        EXPECT_EQ(Shown(menu.ArrowControlGlow), c.IsArrowLit);
        EXPECT_EQ(Shown(menu.SteeringControlGlow), c.IsSteeringLit);
    }
}

TEST_F(MainMenuTest, ChangeControlStoresTheReverseOfItsArgumentAndTheNextMenuFollows)
{
    struct Case {
        int C;
        // No value means that the key must still be absent afterwards.
        std::optional<int> Stored;
        MobileControlScheme Scheme;
        bool IsArrowLit;
    };
    const Case cases[] = {
        {1, 0, MobileControlScheme::SteeringWheel, false},
        {0, 1, MobileControlScheme::TouchButtons, true},
        {7, std::nullopt, MobileControlScheme::TouchButtons, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.C);
        FreshInstall();
        game::MainMenu& menu = OpenMenu();
        // 1 stores 0 and selects the wheel; 0 stores 1 and selects the buttons; 7 leaves the
        // arrows of the first run in place.
        menu.ChangeControl(c.C);
        EXPECT_EQ(Scheme(), c.Scheme);
        EXPECT_EQ(Shown(menu.ArrowControlGlow), c.IsArrowLit);
        EXPECT_EQ(Shown(menu.SteeringControlGlow), !c.IsArrowLit);
        // With 7 this also shows that opening the menu on the default arrows does not write the
        // key.
        EXPECT_EQ(OpenFromDisk()->HasKey("PlayerControl"), c.Stored.has_value());
        if (c.Stored) {
            EXPECT_EQ(OpenFromDisk()->GetInt("PlayerControl", -1), *c.Stored);
        }
        // The click is played for the unknown code 7 too.
        EXPECT_EQ(Clicks(), 1);
    }

    // A new run after choosing the wheel opens on the wheel.
    Restart();
    // The last case stored no control, so the wheel's 0 is written by hand, before OpenMenu
    // launches the managers.
    Store().SetInt("PlayerControl", 0);
    game::MainMenu& next = OpenMenu();
    EXPECT_TRUE(Shown(next.SteeringControlGlow));
    EXPECT_EQ(Scheme(), MobileControlScheme::SteeringWheel);
}

TEST_F(MainMenuTest, SwitchingSoundOffIsDoneBeforeTheClickSoItIsNotHeard)
{
    game::MainMenu& menu = OpenMenu();
    engine::HeadlessAudioBackend& audio = Rt().Audio().Headless();

    // Drops the events of the launch, so that the indexes and the click count below cover this
    // change alone.
    audio.Clear();
    menu.ChangeSound(0);
    EXPECT_TRUE(Shown(menu.SoundOffGlow));
    EXPECT_FALSE(Shown(menu.SoundOnGlow));
    EXPECT_EQ(OpenFromDisk()->GetInt("SoundVolume", -1), 0);
    // Must hold before the next lines: -1 would be no valid index into the events, and would also
    // count as earlier than the click.
    ASSERT_GE(EventIndex(audio, "master"), 0);
    EXPECT_EQ(audio.Events()[EventIndex(audio, "master")].Value, 0.0f);
    // The master volume reaches 0 before the click is played, which is what keeps the click
    // silent.
    EXPECT_LT(EventIndex(audio, "master"), EventIndex(audio, "oneshot", "click"));

    audio.Clear();
    menu.ChangeSound(1);
    EXPECT_TRUE(Shown(menu.SoundOnGlow));
    EXPECT_FALSE(Shown(menu.SoundOffGlow));
    EXPECT_EQ(audio.Events()[EventIndex(audio, "master")].Value, 1.0f);
    EXPECT_LT(EventIndex(audio, "master"), EventIndex(audio, "oneshot", "click")) << "switching on is heard";

    audio.Clear();
    menu.ChangeSound(4);
    // An unknown value leaves the master volume, the glows and the stored 1 alone, and only
    // clicks.
    EXPECT_EQ(EventIndex(audio, "master"), -1);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(Shown(menu.SoundOnGlow));
    EXPECT_EQ(OpenFromDisk()->GetInt("SoundVolume", -1), 1);
}

TEST_F(MainMenuTest, StoredSoundOffLightsTheOffChoice)
{
    // Stored before OpenMenu, which launches the managers on its first call.
    Store().SetInt("SoundVolume", 0);
    game::MainMenu& menu = OpenMenu();
    EXPECT_TRUE(Shown(menu.SoundOffGlow));
    EXPECT_FALSE(Shown(menu.SoundOnGlow));
}

TEST_F(MainMenuTest, BackButtonsChangeTheirPanelsAndAnyOtherCodeOnlyClicks)
{
    struct Case {
        int B;
        // Panels that the code must hide, then those it must show; a panel in neither list has to
        // keep its state.
        std::vector<std::string> Hidden;
        std::vector<std::string> Shown;
    };
    const Case cases[] = {
        {0, {"BusSelectionPanel"}, {"MainMenuPanel"}},
        {1, {"ModeSelectionPanel"}, {"BusSelectionPanel"}},
        {2, {"GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"}, {"ModeSelectionPanel"}},
        {3, {"SettingsPanel"}, {}},
        {7, {}, {}},
    };
    const std::vector<std::string> panels{"MainMenuPanel",     "SettingsPanel",  "BusSelectionPanel", "ModeSelectionPanel",
                                          "GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"};
    game::MainMenu& menu = OpenMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.B);
        // Every panel up, then only the case's panels may change.
        for (const auto& p : panels)
            Obj(p).SetActive(p != "MainMenuPanel" && p != "BusSelectionPanel" && p != "ModeSelectionPanel");
        // One menu serves all the cases and the clicks add up, so each case compares with the
        // count before its own call.
        const int clicks = Clicks();
        menu.OnBackClick(c.B);
        for (const auto& p : panels) {
            // Begins with the state set above and applies the case's lists. For code 2 the three
            // level panels go from up to hidden, ModeSelectionPanel goes from hidden to up, and
            // SettingsPanel stays up.
            bool expected = p != "MainMenuPanel" && p != "BusSelectionPanel" && p != "ModeSelectionPanel";
            if (std::find(c.Hidden.begin(), c.Hidden.end(), p) != c.Hidden.end())
                expected = false;
            if (std::find(c.Shown.begin(), c.Shown.end(), p) != c.Shown.end())
                expected = true;
            EXPECT_EQ(Obj(p).IsActiveSelf(), expected) << p;
        }
        EXPECT_EQ(Clicks(), clicks + 1);
    }
}

TEST_F(MainMenuTest, ForwardMovesExitAndTheThreeLinks)
{
    game::MainMenu& menu = OpenMenu();
    menu.OnSettingsClick();
    EXPECT_TRUE(Shown(menu.SettingsPanel));
    EXPECT_TRUE(Shown(menu.MainMenuPanel)) << "settings open over the main panel";
    menu.OnBackClick(3);
    menu.OnMainMenuPlayClick();
    EXPECT_FALSE(Shown(menu.MainMenuPanel));
    EXPECT_TRUE(Shown(menu.BusSelectionPanel));
    menu.OnBusSelectionPlayClick();
    EXPECT_FALSE(Shown(menu.BusSelectionPanel));
    EXPECT_TRUE(Shown(menu.ModeSelectionPanel));
    // Settings, back, play and the bus selection's play make four clicks; the three links then
    // bring them to seven and the exit to eight.
    EXPECT_EQ(Clicks(), 4);

    menu.RateUs();
    menu.MoreGames();
    menu.OnPrivacyClick();
    const std::vector<std::string> expected{"market://details?id=com.plix.zendrova.bus.simulator",
                                            "https://games.example.org/studio",
                                            "https://studio.example.org/privacypolicy"};
    EXPECT_EQ(device_->OpenedUrls(), expected);
    EXPECT_EQ(Clicks(), 7);

    EXPECT_FALSE(device_->IsQuitRequested());
    menu.OnExitClick();
    EXPECT_TRUE(device_->IsQuitRequested());
    EXPECT_EQ(Rt().Log().Count("Exit"), 1);
    EXPECT_EQ(Clicks(), 8);
}

TEST_F(MainMenuTest, LinkWithoutAnAddressOpensNothing)
{
    game::MainMenu& menu = OpenMenu();
    // The scene builder fills in an address, so it is emptied here after the build. The button
    // still clicks.
    menu.MoreGamesUrl.clear();
    menu.MoreGames();
    EXPECT_TRUE(device_->OpenedUrls().empty());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(MainMenuTest, RewardedCoinsWhileTheMenuIsOpenShowOnTheNextFrameWithTheirNotice)
{
    game::MainMenu& menu = OpenMenu();
    menu.ShowRewardedAd();
    EXPECT_EQ(Clicks(), 1);
    // The frozen game clock does not hold up anything around ads.
    Rt().Clock().SetTimeScale(0.0);
    int frames = 0;
    // The reward arrives some frames after the request; the bound of 200 frames makes a missing
    // reward fail the assertion below instead of looping forever.
    while (Gm().Currency == 100 && frames < 200) {
        Settle();
        ++frames;
    }
    // The start coins of 100 plus a reward of 300.
    ASSERT_EQ(Gm().Currency, 400);
    EXPECT_TRUE(Shown(menu.CoinsRewardedMsg));
    // The counter is redrawn a frame after the coins change, and the update flag is cleared with
    // it.
    Settle();
    EXPECT_EQ(menu.TotalCash->GetText(), "400");
    EXPECT_FALSE(Gm().IsCurrencyUpdated);
    // The notice lasts three seconds of real time, so it runs out although the game clock is still
    // frozen.
    RunReal(3.0 - 2 * Dt);
    EXPECT_TRUE(Shown(menu.CoinsRewardedMsg));
    RunFrames(2);
    EXPECT_FALSE(Shown(menu.CoinsRewardedMsg));
}

TEST_F(MainMenuTest, RewardArrivingAfterTheMenuWasUnloadedGrantsNothing)
{
    game::MainMenu& menu = OpenMenu();
    menu.ShowRewardedAd();
    Rt().Scenes().Load("Elsewhere");
    Settle();
    // The menu has to be gone before the reward is due. The ad itself still counts as shown, but
    // the coins stay at 100 both in memory and in the store.
    ASSERT_FALSE(game::MainMenu::Instance);
    RunReal(3.0);
    EXPECT_EQ(network_->ShowCount("rewarded"), 1);
    EXPECT_EQ(Gm().Currency, 100);
    EXPECT_EQ(OpenFromDisk()->GetInt("Curreny", 0), 100);
}

TEST_F(MainMenuTest, NoticesRunIndependentlyAndTheEarliestHidesThem)
{
    game::MainMenu& menu = OpenMenu();
    // The first notice runs from 0 to 3 s. The second call at 1 s would end at 4 s, but the first
    // one's end hides the shared message at 3 s, while the no-ad message started at 1 s stays
    // until 4 s.
    menu.CoinsRewarded();
    RunReal(1.0);
    menu.CoinsRewarded();
    menu.NoAdAvailable();
    EXPECT_TRUE(Shown(menu.NoAdAvailableMsg));
    RunReal(2.0 + Dt);
    EXPECT_FALSE(Shown(menu.CoinsRewardedMsg)) << "a second run does not prolong the first";
    EXPECT_TRUE(Shown(menu.NoAdAvailableMsg));
    RunReal(1.0);
    EXPECT_FALSE(Shown(menu.NoAdAvailableMsg));
}

TEST_F(MainMenuTest, CounterFollowsEveryChangeOfTheCoinsOnTheNextFrame)
{
    game::MainMenu& menu = OpenMenu();
    Settle();
    // Changes the coins from 100 to 70 at once, while the text keeps 100 until the next frame.
    Gm().UpdateCurrencyStatus(-30);
    EXPECT_EQ(menu.TotalCash->GetText(), "100");
    Settle();
    EXPECT_EQ(menu.TotalCash->GetText(), "70");
    EXPECT_FALSE(Gm().IsCurrencyUpdated);
}

TEST_F(MainMenuTest, ReturnAfterTheNextLevelButtonOpensTheShowroomAfterTheAd)
{
    struct Case {
        const char* Name;
        bool AreInterstitialsOn;
        double ShowroomAfter;   // real seconds
    };
    // With ads on the interstitial is shown at its first check (1 s) and the
    // game moves on a second later; with them off at once.
    const Case cases[] = {{"ads on", true, 3.0}, {"ads off", false, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshInstall();
        if (!c.AreInterstitialsOn)
            Store().SetInt("AdsStatus", 1);
        Launch();
        // Needs the manager made by Launch, and has to be set before the menu is created, which
        // uses the flag up so that a later visit is an ordinary one.
        Gm().IsNextLevelClick = true;
        game::MainMenu& menu = OpenMenu();
        EXPECT_FALSE(Gm().IsNextLevelClick);
        // Every wait around the ad is in real time.
        Rt().Clock().SetTimeScale(0.0);
        // With ads on the ad takes two seconds and the showroom follows one second later, 3 s in
        // all; with ads off only that last second remains. The check is made two frames early, and
        // three more frames then pass the mark.
        RunReal(c.ShowroomAfter - 2 * Dt);
        EXPECT_TRUE(Shown(menu.MainMenuPanel));
        EXPECT_FALSE(Shown(menu.BusSelectionPanel));
        RunFrames(3);
        EXPECT_FALSE(Shown(menu.MainMenuPanel));
        EXPECT_TRUE(Shown(menu.BusSelectionPanel));
        EXPECT_EQ(network_->ShowCount("interstitial"), c.AreInterstitialsOn ? 1 : 0);
    }
}

TEST_F(MainMenuTest, OrdinaryVisitWaitsForNoAd)
{
    game::MainMenu& menu = OpenMenu();
    // Longer than the 3 s that the showroom takes with ads on, so a wrongly started wait would
    // show.
    RunReal(5.0);
    EXPECT_TRUE(Shown(menu.MainMenuPanel));
    EXPECT_EQ(network_->ShowCount("interstitial"), 0);
}
