/*
 * Tests the ads manager against the fixture's ad network: which requests it sends, when it shows
 * an ad, when waiting callers may go on, and what a watched video pays. PlaceAds builds and loads
 * a scene with the managers, and the tests then count frames, 60 to a second, and compare the
 * network's requests, shows and banners. Ads are looked for once a second after a show call, so
 * many checks stop one frame before such a moment and then step over it. Rewards depend on an open
 * main menu, which PlaceAds adds on request.
 */
#include "StateFixture.h"

#include "game/ads/AdsManager.h"
#include "game/menu/MainMenu.h"
#include "game/state/GameManager.h"

#include <vector>

using game::AdsManager;
using game::BannerClass;
using game::BannerSamplePositions;
using game::BannerSampleSizes;

namespace {

// The id serves as the name too. Width and height count only when usePreset is false; otherwise
// the size comes from the preset, by default 320 by 50.
BannerClass Slot(const std::string& id, BannerSamplePositions position, bool usePreset = true,
                 BannerSampleSizes size = BannerSampleSizes::StandardBanner320x50_Phone_Tablets, int width = 0,
                 int height = 0)
{
    BannerClass slot;
    slot.Name = id;
    slot.Id = id;
    slot.Banner_Sample_Position = position;
    slot.UseBannerSampleSize = usePreset;
    slot.Banner_Sample_Sizes = size;
    slot.BannerWidth = width;
    slot.BannerHeight = height;
    return slot;
}

} // namespace

class AdsManagerTest : public StateFixture {
protected:
    // The ads manager as a scene places it, with a game manager beside it and,
    // when asked, an open main menu with its two notices.
    AdsManager& PlaceAds(std::vector<BannerClass> slots, bool withMenu = false)
    {
        // The slots are captured by value, so the registered scene keeps its own copy and doesn't
        // depend on the caller's list.
        Rt().Scenes().Register("Ads", [slots, withMenu](engine::Runtime& r) {
            r.CreateObject("GameManager").AddComponent<game::GameManager>();
            engine::SceneObject& object = r.CreateObject("AdsManager");
            auto& ads = object.AddComponent<AdsManager>();
            // These fields are filled while the scene is being built, before Settle runs the first
            // frame.
            ads.BannerHandler = slots;
            ads.InterstitialAdId = "inter-1";
            ads.RewardedVideoId = "reward-1";
            engine::SceneObject& panel = object.CreateChild("AdMayAppearPanel");
            panel.SetActive(false);
            // The manager holds the panel weakly; the scene object stays its owner.
            ads.AdMayAppearPanel = panel.Weak();
            if (withMenu) {
                engine::SceneObject& menuObject = r.CreateObject("MainMenu");
                auto& menu = menuObject.AddComponent<game::MainMenu>();
                menu.CoinsRewardedMsg = &menuObject.CreateChild("CoinsRewardedMsg");
                menu.NoAdAvailableMsg = &menuObject.CreateChild("NoAdAvailableMsg");
                menu.CoinsRewardedMsg->SetActive(false);
                menu.NoAdAvailableMsg->SetActive(false);
            }
        });
        Rt().Scenes().LoadNow("Ads");
        Settle();
        // The loaded component is now the instance. Without one, Instance would create a bare
        // manager that has none of these slots and ids.
        return *AdsManager::Instance();
    }
    engine::SceneObject& Panel(AdsManager& ads) { return *ads.AdMayAppearPanel.Get(); }
    // Searches by path on each call, so it needs a scene placed with the menu.
    engine::SceneObject* Notice(const char* name) { return Rt().FindByPath(std::string("MainMenu/") + name); }
};

TEST_F(AdsManagerTest, RequestsFollowTheStoredConsent)
{
    struct Case {
        const char* stored;   // null: key absent
        bool isPersonalised;
    };
    // Consent is the exact text "ShowRelevant" or a missing key. The same word in lower case
    // already counts as a refusal.
    const Case cases[] = {{nullptr, true}, {"ShowRelevant", true}, {"showrelevant", false}, {"", false}, {"No", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::string("'") + c.stored + "'" : std::string("absent"));
        FreshInstall();
        if (c.stored)
            Store().SetString("Gdpr", c.stored);
        PlaceAds({Slot("b0", BannerSamplePositions::BottomCentre)});
        // A missing key is filled in with the default, so the assumed consent is stored from then
        // on.
        EXPECT_EQ(Store().GetString("Gdpr"), c.stored ? c.stored : "ShowRelevant");
        auto requests = network_->Requests();
        ASSERT_EQ(requests.size(), 3u) << "banner, interstitial, rewarded at creation";
        for (const auto& r : requests) {
            SCOPED_TRACE(r.Kind);
            if (c.isPersonalised) {
                EXPECT_EQ(r.Request.Birthday(), (platform::AdRequest::Date{1985, 1, 1}));
                EXPECT_EQ(r.Request.ChildDirected(), std::optional<bool>(false));
                EXPECT_EQ(r.Request.Extras(), (std::map<std::string, std::string>{{"max_ad_content_rating", "MA"}}));
            } else {
                EXPECT_FALSE(r.Request.Birthday().has_value());
                EXPECT_FALSE(r.Request.ChildDirected().has_value());
                // The extra npa=1 asks the network for non-personalised ads. The birthday, the
                // child setting and the content rating are then left out.
                EXPECT_EQ(r.Request.Extras(), (std::map<std::string, std::string>{{"npa", "1"}}));
            }
        }
    }
}

TEST_F(AdsManagerTest, InterstitialNeverReadyIsCheckedThreeTimesThenTheCallerMovesOn)
{
    adSettings_.FillRate = 0.0;
    // The fill rate of 0, at which no ad ever loads, is set before the restart so that the new run
    // works with it.
    Restart();
    AdsManager& ads = PlaceAds({});
    Rt().Clock().SetTimeScale(0.0);   // the waits count real time
    ASSERT_EQ(CountRequests("interstitial"), 1);
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.MoveOnAfterAd());
    EXPECT_TRUE(Panel(ads).IsActiveSelf());
    // A check falls on the last frame of each second. One request was sent at creation and each
    // failed check adds one, so there are 4 after the third.
    for (int check = 1; check <= 3; ++check) {
        RunFrames(59);
        EXPECT_EQ(CountRequests("interstitial"), check) << "before check " << check;
        Settle();
        EXPECT_EQ(CountRequests("interstitial"), check + 1) << "check " << check << " asks for a fresh one";
    }
    // Callers are released by the third failed check itself, with no extra second such as follows
    // a shown ad.
    EXPECT_TRUE(ads.MoveOnAfterAd());
    EXPECT_FALSE(Panel(ads).IsActiveSelf());
    EXPECT_EQ(network_->ShowCount("interstitial"), 0);
}

TEST_F(AdsManagerTest, InterstitialReadyAtTheFirstCheckIsShownAndTheCallerMovesOnASecondLater)
{
    AdsManager& ads = PlaceAds({});
    ads.ShowInterstitial();
    RunFrames(60);
    EXPECT_EQ(network_->ShowCount("interstitial"), 1);
    EXPECT_EQ(CountRequests("interstitial"), 2) << "the next one starts loading at once";
    EXPECT_FALSE(ads.MoveOnAfterAd());
    // The ad was shown in frame 60. Callers are still held back after 59 more frames and may go on
    // with the next, a full second later.
    RunFrames(59);
    EXPECT_FALSE(ads.MoveOnAfterAd());
    Settle();
    EXPECT_TRUE(ads.MoveOnAfterAd());
    EXPECT_FALSE(Panel(ads).IsActiveSelf());
}

TEST_F(AdsManagerTest, RemovedAdsSkipInterstitialsAndSlotZeroStaysGone)
{
    Store().SetInt("AdsStatus", 1);
    AdsManager& ads = PlaceAds({Slot("b0", BannerSamplePositions::BottomCentre)});
    EXPECT_EQ(ads.AdsStatus, 1);
    EXPECT_EQ(network_->Banners().size(), 1u) << "creation makes the slots whatever the status";
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.MoveOnAfterAd()) << "at once";
    EXPECT_FALSE(Panel(ads).IsActiveSelf());
    // 200 frames are longer than three checks would take, so a wait started in spite of the
    // removed ads would have sent more requests by now.
    RunFrames(200);
    EXPECT_EQ(CountRequests("interstitial"), 1);
    EXPECT_EQ(network_->ShowCount("interstitial"), 0);

    FreshInstall();
    AdsManager& fresh = PlaceAds({Slot("b0", BannerSamplePositions::BottomCentre)});
    // The second half removes the ads during the run, while a banner is visible, instead of
    // finding the removal in the store.
    fresh.ShowBanner(0);
    fresh.RemoveAds();
    EXPECT_EQ(fresh.AdsStatus, 1);
    EXPECT_EQ(OpenFromDisk()->GetInt("AdsStatus", 0), 1);
    fresh.ShowBanner(0);
    auto banners = network_->Banners();
    ASSERT_EQ(banners.size(), 1u) << "a destroyed slot is not made again";
    EXPECT_TRUE(banners[0].IsDestroyed);
    // RemoveAds takes effect at once in the running manager; no reload is needed.
    fresh.ShowInterstitial();
    EXPECT_TRUE(fresh.MoveOnAfterAd());
}

TEST_F(AdsManagerTest, BannerSlotsArePlacedAndSizedAsConfigured)
{
    // The raw position 5 stands for the bottom left, and 7 is no known position and falls back to
    // the centre. The custom slot names a 300 by 250 preset but must come out as 250 by 90,
    // because its preset is switched off.
    AdsManager& ads = PlaceAds({
        Slot("bottom", BannerSamplePositions::BottomCentre),
        Slot("left", static_cast<BannerSamplePositions>(5)),
        Slot("stray", static_cast<BannerSamplePositions>(7)),
        Slot("custom", BannerSamplePositions::TopRight, false, BannerSampleSizes::MediumRectangle300x250_Phone_Tablets,
             250, 90),
        Slot("adaptive", BannerSamplePositions::TopCentre, true, BannerSampleSizes::AdaptiveBannerFullWidth),
        Slot("large", BannerSamplePositions::TopLeft, true, BannerSampleSizes::LargeBanner320x100_Phone_Tablets),
    });
    auto banners = network_->Banners();
    ASSERT_EQ(banners.size(), 6u);
    struct Expected {
        platform::AdPosition position;
        platform::AdSize size;
    };
    // Matched to the slots by index, so both lists must keep the same order.
    const Expected expected[] = {
        {platform::AdPosition::Bottom, {320, 50, false}},     {platform::AdPosition::BottomLeft, {320, 50, false}},
        {platform::AdPosition::Center, {320, 50, false}},     {platform::AdPosition::TopRight, {250, 90, false}},
        {platform::AdPosition::Top, {400, 50, true}},         {platform::AdPosition::TopLeft, {320, 100, false}},
    };
    for (size_t i = 0; i < banners.size(); ++i) {
        SCOPED_TRACE(banners[i].AdUnitId);
        EXPECT_EQ(banners[i].Position, expected[i].position);
        EXPECT_EQ(banners[i].Size, expected[i].size);
        EXPECT_FALSE(banners[i].IsVisible) << "every slot loads hidden";
        EXPECT_TRUE(banners[i].IsLoaded);
    }
    EXPECT_EQ(CountRequests("banner"), 6);

    ads.ShowBanner(0);
    // Six slots have the indices 0 to 5. Calls with 6, -1, 42 and -3 must neither create a banner
    // nor change one.
    ads.ShowBanner(6);
    ads.ShowBanner(-1);
    ads.HideBanner(42);
    ads.DestroyBanner(-3);
    // The variable is a copy of the network's list and has to be fetched again after each change.
    banners = network_->Banners();
    ASSERT_EQ(banners.size(), 6u);
    EXPECT_TRUE(banners[0].IsVisible);
    EXPECT_FALSE(banners[5].IsVisible);
    ads.HideBanner(0);
    EXPECT_FALSE(network_->Banners()[0].IsVisible);

    // A slot added after creation was never made: showing it makes it (loaded, then shown).
    ads.BannerHandler.push_back(Slot("late", BannerSamplePositions::BottomRight));
    // Index 6 was ignored above but is valid now that the list has a seventh entry.
    ads.ShowBanner(6);
    // The banner is loaded outside the main loop, so the test waits before it looks at IsLoaded.
    network_->WaitIdle();
    banners = network_->Banners();
    ASSERT_EQ(banners.size(), 7u);
    EXPECT_EQ(banners[6].Position, platform::AdPosition::BottomRight);
    EXPECT_TRUE(banners[6].IsVisible);
    EXPECT_TRUE(banners[6].IsLoaded);
}

TEST_F(AdsManagerTest, WithoutSlotsEveryBannerCallDoesNothing)
{
    AdsManager& ads = PlaceAds({});
    EXPECT_TRUE(Rt().Log().Contains("No Banner"));
    ads.ShowBanner(0);
    ads.HideBanner(0);
    ads.DestroyBanner(0);
    // Removing the ads also concerns slot 0, which doesn't exist here and must not be assumed.
    ads.RemoveAds();
    EXPECT_TRUE(network_->Banners().empty());
}

TEST_F(AdsManagerTest, RewardedVideoNeverReadyIsReportedInTheMenu)
{
    adSettings_.FillRate = 0.0;
    Restart();
    AdsManager& ads = PlaceAds({}, true);
    ASSERT_EQ(CountRequests("rewarded"), 1);
    // A rewarded video gets two checks, not three: after 60 frames a new request is sent, and
    // after 120 another one and the notice that no ad is available.
    ads.ShowRewardedVideoAd();
    RunFrames(59);
    EXPECT_EQ(CountRequests("rewarded"), 1);
    Settle();
    EXPECT_EQ(CountRequests("rewarded"), 2);
    EXPECT_FALSE(Notice("NoAdAvailableMsg")->IsActiveSelf());
    RunFrames(60);
    EXPECT_EQ(CountRequests("rewarded"), 3);
    EXPECT_TRUE(Notice("NoAdAvailableMsg")->IsActiveSelf());
    EXPECT_FALSE(Notice("CoinsRewardedMsg")->IsActiveSelf());
    RunFrames(180);
    EXPECT_FALSE(Notice("NoAdAvailableMsg")->IsActiveSelf()) << "shown for 3 real-time seconds";
    EXPECT_EQ(game::GameManager::Instance()->Currency, 100);
}

TEST_F(AdsManagerTest, EarnedRewardPaysOnTheMainLoopAndLoadsTheNextVideo)
{
    AdsManager& ads = PlaceAds({}, true);
    game::GameManager& gm = *game::GameManager::Instance();
    ASSERT_EQ(gm.Currency, 100);
    ads.ShowRewardedVideoAd();
    RunFrames(59);
    // Frame is called directly instead of Settle, so that the test can look at the state between
    // the end of the video and the next frame.
    Rt().Frame(Dt);   // the check: the video is shown, the network plays it on its own thread
    network_->WaitIdle();
    EXPECT_EQ(network_->ShowCount("rewarded"), 1);
    EXPECT_EQ(gm.Currency, 100) << "nothing changes off the main loop";
    EXPECT_EQ(CountRequests("rewarded"), 1);
    Rt().Frame(Dt);
    // The reward is 300 coins on top of the starting 100, paid in the first frame after the video.
    EXPECT_EQ(gm.Currency, 400);
    EXPECT_FALSE(gm.IsCurrencyUpdated) << "the open menu has shown the coins in the same frame";
    EXPECT_EQ(OpenFromDisk()->GetInt("Curreny", 0), 400);
    EXPECT_TRUE(Notice("CoinsRewardedMsg")->IsActiveSelf());
    EXPECT_EQ(CountRequests("rewarded"), 2) << "the next video starts loading";
    RunFrames(179);
    EXPECT_TRUE(Notice("CoinsRewardedMsg")->IsActiveSelf());
    // One frame before the 3 seconds are up the notice is still there; two more frames are certain
    // to be past the end.
    RunFrames(2);
    EXPECT_FALSE(Notice("CoinsRewardedMsg")->IsActiveSelf());
}

TEST_F(AdsManagerTest, RewardOutsideTheMenuGrantsNothingButLoadsTheNextVideo)
{
    AdsManager& ads = PlaceAds({});
    ads.ShowRewardedVideoAd();
    // 60 frames lead to the check that shows the video, and the next one takes in the reward. One
    // more is spare.
    RunFrames(62);
    EXPECT_EQ(network_->ShowCount("rewarded"), 1);
    EXPECT_EQ(game::GameManager::Instance()->Currency, 100);
    // The next video is requested even though nobody was paid, so the following call can find one
    // ready.
    EXPECT_EQ(CountRequests("rewarded"), 2);
}

TEST_F(AdsManagerTest, NoticeOutlivedByItsMenuIsLeftAlone)
{
    AdsManager& ads = PlaceAds({}, true);
    ads.ShowRewardedVideoAd();
    RunFrames(62);
    ASSERT_TRUE(Notice("CoinsRewardedMsg")->IsActiveSelf());
    // The menu scene goes while the notice still shows; the ads manager's
    // sequence must not touch it when its 3 seconds are up.
    Rt().Scenes().Register("Elsewhere", [](engine::Runtime& r) { r.CreateObject("Other"); });
    Rt().Scenes().Load("Elsewhere");
    Settle();
    EXPECT_FALSE(game::MainMenu::Instance);
    // Four seconds, so the end of the notice's 3 seconds falls into a time when its menu no longer
    // exists.
    RunFrames(240);
    // The 300 coins paid before the scene change are kept.
    EXPECT_EQ(game::GameManager::Instance()->Currency, 400);
    // A second reward outside the menu pays nothing.
    ads.ShowRewardedVideoAd();
    RunFrames(62);
    EXPECT_EQ(game::GameManager::Instance()->Currency, 400);
}

TEST_F(AdsManagerTest, BareInstanceWithoutNetworkStillLetsCallersMoveOn)
{
    // Taken away before the first Instance call, because that call creates the manager and looks
    // for the network.
    Rt().Provide<platform::AdSdk>(nullptr);
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    // The first call creates the manager and later ones return the same object, so the missing
    // network is logged just once.
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_EQ(ads->Owner().Name, "AdsManager");
    EXPECT_TRUE(Rt().SurvivesLoads(ads->Owner()));
    EXPECT_EQ(Rt().Log().Count("AdsManager: no ad network, no ads this session"), 1);
    EXPECT_TRUE(Rt().Log().Contains("No Banner"));
    ads->ShowBanner(0);
    ads->ShowInterstitial();
    ads->ShowRewardedVideoAd();
    // Three seconds cover the three interstitial checks. Without a network they all fail, and the
    // flag must still be set, or a caller waiting for it would never get on.
    RunFrames(180);
    EXPECT_TRUE(ads->MoveOnAfterAd());
}
