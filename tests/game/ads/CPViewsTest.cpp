#include "CrossPromotionFixture.h"

#include <string>
#include <vector>

using game::CrossPromotionManager;

// The two views in the menu scene, over a manager whose feeds are served by
// the loopback server.
class CPViewsTest : public CrossPromotionFixture {
protected:
    void ServeBoth(const std::string& iconLink = "market://details?id=icon")
    {
        ServePng("/icon.png", 5, 4);
        ServePng("/popup.png", 8, 6);
        Serve("/icon.xml", Feed(Entry(iconLink, Url("/icon.png"))));
        Serve("/popup.xml", Feed(Entry("market://details?id=popup", Url("/popup.png"))));
    }
    // Both ads ready, then the menu entered: the usual order of a run.
    void ReadyThenMenu(bool countDown = false, float countDownTime = 3.0f)
    {
        ServeBoth();
        CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
        ASSERT_TRUE(RunUntil([&] { return manager.IsIconAdReady() && manager.IsPopUpAdReady(); }));
        menuCountDown_ = countDown;
        menuCountDownTime_ = countDownTime;
        Rt().Scenes().LoadNow("MainMenu");
    }
};

TEST_F(CPViewsTest, NothingShowsWhileTheFeedsAreMissing)
{
    // No manager placed: the views' first look makes a bare one, whose feeds fail.
    Rt().Scenes().LoadNow("MainMenu");
    EXPECT_FALSE(Icon().IsShown());
    EXPECT_FALSE(PopUp().IsOpen());
    ASSERT_TRUE(Settle());
    Rt().RunFor(1.0, Dt);
    EXPECT_FALSE(Icon().IsShown());
    EXPECT_FALSE(Icon().Owner().GetComponent<engine::Button>()->CanBePressed());
    EXPECT_FALSE(Icon().Owner().GetComponent<engine::Image>()->IsEnabled());
    EXPECT_FALSE(PopUp().IsAdLoaded);
    EXPECT_FALSE(PopUp().IsOpen());
    EXPECT_FALSE(PopUp().AdHolder->IsActiveSelf());
    EXPECT_EQ(Rt().Log().Count("no address to download from"), 2);
}

TEST_F(CPViewsTest, AdsReadyBeforeTheSceneShowInItsFirstFrame)
{
    ReadyThenMenu();
    EXPECT_FALSE(Icon().IsShown());
    Rt().Frame(Dt);
    EXPECT_TRUE(Icon().IsShown());
    EXPECT_TRUE(PopUp().IsAdLoaded);
    EXPECT_FALSE(PopUp().IsOpen()); // loaded, not opened
    CrossPromotionManager& manager = *CrossPromotionManager::Instance();
    EXPECT_EQ(Icon().GetAdPicture(), manager.GetIconAdImage());
    EXPECT_EQ(Icon().Owner().GetComponent<engine::Image>()->GetTexture(), manager.GetIconAdImage());
    EXPECT_EQ(PopUp().GetAdPicture(), manager.GetPopUpAdImage());
    EXPECT_EQ(PopUp().AdImage->GetTexture(), manager.GetPopUpAdImage());
    // The background keeps the colour the scene gave it.
    EXPECT_FALSE(PopUp().BgImage->IsEnabled());
    PopUp().OpenPopUpAd();
    EXPECT_TRUE(PopUp().BgImage->IsEnabled());
    EXPECT_FLOAT_EQ(PopUp().BgImage->Color.a, 0.6f);
}

TEST_F(CPViewsTest, ViewsPlacedFirstAppearWhenTheAdsArrive)
{
    ServeBoth();
    PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
    Rt().Scenes().LoadNow("MainMenu");
    Rt().Frame(Dt);
    EXPECT_FALSE(Icon().IsShown());
    EXPECT_FALSE(PopUp().IsAdLoaded);
    ASSERT_TRUE(RunUntil([&] { return Icon().IsShown() && PopUp().IsAdLoaded; }));
}

TEST_F(CPViewsTest, TappingTheIconOpensItsLinkAndRemovesIt)
{
    ReadyThenMenu();
    Rt().Frame(Dt);
    Icon().Owner().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Device().OpenedUrls(), (std::vector<std::string>{"market://details?id=icon"}));
    EXPECT_FALSE(Icon().Owner().IsActiveSelf());

    // Back in the menu the icon is there again at once.
    Rt().Scenes().LoadNow("Empty");
    Rt().Scenes().LoadNow("MainMenu");
    Rt().Frame(Dt);
    EXPECT_TRUE(Icon().IsShown());
}

TEST_F(CPViewsTest, AnUnsafeLinkFromTheFeedIsRefusedByTheDevice)
{
    // Kept as the feed sent it; the device refuses it when tapped.
    const std::string link = " \n javascript:alert(1) ";
    ServeBoth(link);
    CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
    ASSERT_TRUE(RunUntil([&] { return manager.IsIconAdReady(); }));
    Rt().Scenes().LoadNow("MainMenu");
    Rt().Frame(Dt);
    Icon().OnAdClick();
    EXPECT_TRUE(Device().OpenedUrls().empty());
    EXPECT_EQ(Device().RefusedUrls(), (std::vector<std::string>{link}));
    EXPECT_TRUE(Rt().Log().Contains("device: refused to open an unsafe link"));
    EXPECT_FALSE(Icon().Owner().IsActiveSelf());
}

// What the countdown text shows each real-time second after opening, and
// when the pop-up can be closed.
TEST_F(CPViewsTest, TheCountdownShowsItsSecondsAndThenTheCloseControl)
{
    struct Case {
        bool CountDown;
        float Time;
        std::vector<std::string> Shown;   // the text at 0, 1, 2 ... seconds while counting
        double ClosableAfter;
        float TimeLeft;
    };
    const std::vector<Case> cases{
        {false, 3.0f, {}, 0.0, 3.0f},
        {true, 3.0f, {"3", "2", "1"}, 3.0, 0.0f},
        {true, 2.5f, {"2.5", "1.5", "0.5"}, 3.0, -0.5f},
        {true, 0.0f, {}, 0.0, 0.0f},
        {true, 1.0f, {"1"}, 1.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "countdown " << c.CountDown << ", " << c.Time << " s");
        Restart(1);
        ReadyThenMenu(c.CountDown, c.Time);
        Rt().Frame(Dt);
        game::CPPopUpAd& popUp = PopUp();
        ASSERT_TRUE(popUp.IsAdLoaded);
        popUp.OpenPopUpAd();
        EXPECT_TRUE(popUp.IsOpen());
        for (size_t second = 0; second < c.Shown.size(); ++second) {
            EXPECT_TRUE(popUp.CountDownText->IsActiveSelf());
            EXPECT_FALSE(popUp.CloseIcon->IsActiveSelf());
            EXPECT_EQ(CountDownLabel().GetText(), c.Shown[second]);
            popUp.OnAdClose(); // ignored while counting
            EXPECT_TRUE(popUp.IsOpen());
            Rt().RunFor(second + 1 < c.Shown.size() ? 1.0 : 1.0 - 2 * Dt, Dt);
        }
        if (!c.Shown.empty()) {
            EXPECT_FALSE(popUp.IsClosable()); // just short of the end
            Rt().RunFor(2 * Dt, Dt);
        }
        EXPECT_TRUE(popUp.IsClosable());
        EXPECT_TRUE(popUp.CloseIcon->IsActiveSelf());
        EXPECT_FALSE(popUp.CountDownText->IsActiveSelf());
        if (c.Shown.empty()) {
            EXPECT_EQ(CountDownLabel().GetText(), "");
        }
        EXPECT_FLOAT_EQ(popUp.CountDownTime, c.TimeLeft);
        popUp.OnAdClose();
        EXPECT_FALSE(popUp.IsOpen());
        EXPECT_TRUE(Device().OpenedUrls().empty());
    }
}

TEST_F(CPViewsTest, ATapOnThePictureDuringTheCountdownOpensTheStoreAndCloses)
{
    ReadyThenMenu(true, 3.0f);
    Rt().Frame(Dt);
    game::CPPopUpAd& popUp = PopUp();
    popUp.OpenPopUpAd();
    Rt().RunFor(1.0, Dt);
    popUp.OnAdClick();
    EXPECT_EQ(Device().OpenedUrls(), (std::vector<std::string>{"market://details?id=popup"}));
    EXPECT_FALSE(popUp.IsOpen());

    // The countdown runs on behind the closed pop-up and ends as usual.
    Rt().RunFor(2.0 + Dt, Dt);
    EXPECT_TRUE(popUp.IsClosable());
    EXPECT_TRUE(popUp.CloseIcon->IsActiveSelf());
    EXPECT_FALSE(popUp.AdHolder->IsActiveSelf());

    // Opened again: the time is used up, so it can be closed at once, and it
    // never goes back to not closable.
    popUp.OpenPopUpAd();
    EXPECT_TRUE(popUp.IsOpen());
    EXPECT_TRUE(popUp.IsClosable());
    EXPECT_TRUE(popUp.CloseIcon->IsActiveSelf());
    EXPECT_FALSE(popUp.CountDownText->IsActiveSelf());
    popUp.OnAdClose();
    EXPECT_FALSE(popUp.IsOpen());
    EXPECT_TRUE(popUp.IsClosable());

    // A new visit of the menu brings a fresh pop-up with a fresh countdown.
    Rt().Scenes().LoadNow("Empty");
    Rt().Scenes().LoadNow("MainMenu");
    Rt().Frame(Dt);
    PopUp().OpenPopUpAd();
    EXPECT_FALSE(PopUp().IsClosable());
    EXPECT_EQ(CountDownLabel().GetText(), "3");
}
