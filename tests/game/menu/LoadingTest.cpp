/*
 * Times the passes of the loading scene up to the main menu and checks what happens to the banner,
 * the loading panel and the interstitial on the way. The scene is loaded, frames are run, and the
 * game time that has passed until the active scene is "MainMenu" is compared with the expected
 * seconds. The first pass, a later pass with ads on or off, and a pass without a game manager each
 * get a test.
 */
#include "MenuFixture.h"

#include "engine/AudioSource.h"

class LoadingTest : public MenuFixture {
protected:
    void SetUp() override
    {
        // BuildLoading reads this flag when the scene is built, so it has to be set before the
        // first load of "Loading".
        withLoadingController_ = true;
        MenuFixture::SetUp();
    }
    bool IsBannerUp()
    {
        auto banners = network_->Banners();
        return !banners.empty() && banners[0].IsVisible;
    }
    engine::SceneObject* LoadingPanel() { return Rt().FindByPath("LoadingCanvas/LoadingPanel"); }
    // Frames of game time until the menu loads, at most `limit` seconds.
    double SecondsUntilMenu(double limit)
    {
        // On a timeout this returns about `limit`, so the caller's comparison fails instead of the
        // test hanging. Game time must be running, since a frozen clock would never reach the
        // limit.
        const double start = Rt().Clock().GameTime();
        while (Rt().Scenes().ActiveScene() != "MainMenu" && Rt().Clock().GameTime() - start < limit)
            Settle();
        return Rt().Clock().GameTime() - start;
    }
};

TEST_F(LoadingTest, FirstPassShowsTheBannerAfterASecondWithoutAnInterstitialAndOpensTheMenuAtFour)
{
    Rt().Scenes().LoadNow("Loading");
    // Frozen on purpose, so that a time scale of 1 below can only have been set during the pass.
    Rt().Clock().SetTimeScale(0.0);
    Settle();   // the managers' start-up and the controller's first frame
    EXPECT_EQ(Rt().Clock().GetTimeScale(), 1.0);
    EXPECT_TRUE(Shown(LoadingPanel()));
    ASSERT_TRUE(game::GameManager::Instance()->IsGameFirstLoop);
    // RunReal rounds to whole frames and stops two short of the second; the two frames after the
    // check complete it.
    RunReal(1.0 - 2 * Dt);
    EXPECT_FALSE(IsBannerUp());
    RunFrames(2);
    EXPECT_TRUE(IsBannerUp());
    EXPECT_FALSE(Gm().IsGameFirstLoop);
    EXPECT_EQ(game::SoundManager::Instance()->backgroundLoop->GetVolume(), 0.5f);
    // One of the four seconds has already been spent above, which leaves three.
    EXPECT_NEAR(SecondsUntilMenu(10.0), 3.0, 2 * Dt);
    EXPECT_EQ(network_->ShowCount("interstitial"), 0);
    EXPECT_FALSE(game::AdsManager::Instance()->AdMayAppearPanel->IsActiveSelf());
}

TEST_F(LoadingTest, LaterPassesAwaitAnInterstitialBeforeTheBanner)
{
    struct Case {
        const char* Name;
        bool AreInterstitialsOn;
        double MenuAfter;   // seconds of game time from the start of the pass
    };
    // On: checked and shown at 1 s, moved on at 2 s; then 3 s more.
    const Case cases[] = {{"ads on", true, 6.0}, {"ads off", false, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshInstall();
        if (!c.AreInterstitialsOn)
            Store().SetInt("AdsStatus", 1);
        Rt().Scenes().LoadNow("Loading");
        ASSERT_NEAR(SecondsUntilMenu(10.0), 4.0, 2 * Dt);
        ASSERT_TRUE(IsBannerUp());
        // The first pass left the banner up. Once it is hidden, a visible banner can only come
        // from the second pass.
        game::AdsManager::Instance()->HideBanner(0);

        // The home button of a level comes back through the loading scene.
        Rt().Scenes().Load("Loading");
        Settle();
        const double start = Rt().Clock().GameTime();
        // At 1.5 s the ad, shown at 1 s, has not yet been moved on from at 2 s, while with ads off
        // the banner is already up.
        RunReal(1.5);
        EXPECT_EQ(IsBannerUp(), !c.AreInterstitialsOn) << "the banner waits for the ad";
        EXPECT_EQ(Shown(game::AdsManager::Instance()->AdMayAppearPanel.Get()), c.AreInterstitialsOn);
        // Adds the time already run to the rest: about 1.5 + 4.5 = 6 s with ads on, 1.5 + 2.5 = 4
        // s with ads off.
        const double total = Rt().Clock().GameTime() - start + SecondsUntilMenu(10.0);
        EXPECT_NEAR(total, c.MenuAfter, 3 * Dt);
        EXPECT_TRUE(IsBannerUp());
        EXPECT_EQ(network_->ShowCount("interstitial"), c.AreInterstitialsOn ? 1 : 0);
    }
}

TEST_F(LoadingTest, WithoutAGameManagerTheAdStepIsSkippedAndTheMenuStillLoads)
{
    // Set before the load, so that BuildLoading leaves out the manager while the sound and ads
    // managers are still built.
    withGameManager_ = false;
    Rt().Scenes().LoadNow("Loading");
    EXPECT_NEAR(SecondsUntilMenu(10.0), 4.0, 2 * Dt);
    EXPECT_FALSE(IsBannerUp());
    EXPECT_EQ(network_->ShowCount("interstitial"), 0);
}
