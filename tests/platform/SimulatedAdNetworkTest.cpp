/*
 * Exercises the simulated ad network through the calls a game would make: initialize, create or
 * fetch an ad, load it, show it. The network does its work on a thread of its own, so a test calls
 * WaitIdle() before it looks at the results of that work; the wait ends when nothing more is due,
 * even if later work is still queued. Some tests set the delays to zero, others drive a manual
 * clock so that due times can be checked to the millisecond. EventLog records the rewarded video's
 * callbacks for comparison.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

using platform::AdPosition;
using platform::AdRequest;
using platform::AdSize;
using platform::SimulatedAdNetwork;

namespace {

// With no delays, a load and the end of an ad are due at once, so one WaitIdle() carries them
// through. A fill rate of 1.0 fills every load and 0.0 none, which takes chance out of the tests
// that use them.
SimulatedAdNetwork::Settings Instant(double fillRate = 1.0)
{
    SimulatedAdNetwork::Settings settings;
    settings.LoadDelaySeconds = 0.0;
    settings.AdLengthSeconds = 0.0;
    settings.FillRate = fillRate;
    return settings;
}

// Collects the rewarded video's events with the thread each came on.
class EventLog {
public:
    // Must be built before LoadAd(), or the load event could come before its callback is set. The
    // callbacks capture this; the mutex member keeps the class from being copied or moved, so that
    // pointer stays valid while the log lives.
    explicit EventLog(platform::RewardedVideoAd& video)
    {
        video.OnAdLoaded([this] { Add("loaded"); });
        video.OnAdFailedToLoad([this](const std::string& message) { Add("failed:" + message); });
        video.OnAdOpening([this] { Add("opening"); });
        video.OnAdStarted([this] { Add("started"); });
        video.OnAdRewarded([this](const platform::Reward& reward) {
            Add("rewarded:" + reward.Type + ":" + std::to_string(static_cast<int>(reward.Amount)));
        });
        video.OnAdClosed([this] { Add("closed"); });
        video.OnAdLeavingApplication([this] { Add("leaving"); });
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Compares with the thread that calls it, so call it from the test's own thread. An empty log
    // also gives true; the tests therefore check the events as well.
    bool CameOnlyFromOtherThreads() const
    {
        std::lock_guard lock(mutex_);
        for (const auto& id : threads_) {
            if (id == std::this_thread::get_id()) {
                return false;
            }
        }
        return true;
    }

private:
    // Runs on the thread that raised the event. Text and thread id go in under one lock, so both
    // vectors keep the same length and order.
    void Add(const std::string& event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.push_back(std::this_thread::get_id());
    }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// A fill is good for one show. The first Show() uses it up, so the second counts as ignored and
// not as shown.
TEST(SimulatedAdNetworkTest, FilledLoadsAreLoadedAndShowOncePerLoad)
{
    SimulatedAdNetwork network(Instant());
    bool isCompleted = false;
    network.Initialize([&] { isCompleted = true; });
    auto interstitial = network.CreateInterstitial("inter-unit");
    EXPECT_FALSE(interstitial->IsLoaded());
    interstitial->LoadAd(AdRequest());
    network.WaitIdle();
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_TRUE(isCompleted); // WaitIdle orders the worker's writes before this read
    EXPECT_TRUE(interstitial->IsLoaded());

    interstitial->Show();
    // Checked without a wait: the fill is taken inside Show() itself, not later on the worker.
    EXPECT_FALSE(interstitial->IsLoaded());
    interstitial->Show(); // already used
    network.WaitIdle();
    EXPECT_EQ(network.ShowCount("interstitial"), 1);
    EXPECT_EQ(network.IgnoredShowCount("interstitial"), 1);
    EXPECT_EQ(network.ShowingAd(), std::nullopt);
}

// One request of each kind at fill rate 0.0. The video must raise one failure and nothing else,
// and a later Show() must add no event, only an ignored show.
TEST(SimulatedAdNetworkTest, NoFillRaisesFailedToLoadAndNeverLoads)
{
    SimulatedAdNetwork network(Instant(0.0));
    auto& video = network.GetRewardedVideo();
    EventLog log(video);
    auto interstitial = network.CreateInterstitial("inter-unit");
    auto banner = network.CreateBannerView("banner-unit", AdSize::Banner, AdPosition::Bottom);
    video.LoadAd(AdRequest(), "video-unit");
    interstitial->LoadAd(AdRequest());
    banner->LoadAd(AdRequest());
    network.WaitIdle();

    const auto events = log.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("failed:", 0), 0u);
    EXPECT_GT(events[0].size(), std::string("failed:").size()); // the message says something
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(network.Banners().at(0).IsLoaded);

    video.Show(); // not loaded: nothing plays
    network.WaitIdle();
    EXPECT_EQ(log.Events().size(), 1u);
    EXPECT_EQ(network.ShowCount("rewarded"), 0);
    EXPECT_EQ(network.IgnoredShowCount("rewarded"), 1);
}

// Runs the whole life of a rewarded video twice. The reward comes between started and closed, and
// only if the user watches to the end; the show counts as one either way.
TEST(SimulatedAdNetworkTest, RewardedShowRaisesEventsInOrderOnTheNetworkThread)
{
    struct Case {
        bool IsWatchedToEnd;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases{
        {true, {"loaded", "opening", "started", "rewarded:coins:1", "closed"}},
        {false, {"loaded", "opening", "started", "closed"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.IsWatchedToEnd ? "watched to the end" : "closed early");
        auto settings = Instant();
        settings.UserWatchesToEnd = testCase.IsWatchedToEnd;
        SimulatedAdNetwork network(settings);
        auto& video = network.GetRewardedVideo();
        EventLog log(video);
        video.LoadAd(AdRequest(), "video-unit");
        network.WaitIdle();
        EXPECT_TRUE(video.IsLoaded());
        video.Show();
        network.WaitIdle();
        EXPECT_EQ(log.Events(), testCase.Expected);
        EXPECT_TRUE(log.CameOnlyFromOtherThreads());
        EXPECT_FALSE(video.IsLoaded());
        EXPECT_EQ(network.ShowCount("rewarded"), 1);
    }
}

TEST(SimulatedAdNetworkTest, APlayingAdCoversTheScreenUntilItCloses)
{
    auto settings = Instant();
    settings.AdLengthSeconds = 30.0;
    SimulatedAdNetwork network(settings);
    auto& video = network.GetRewardedVideo();
    EventLog log(video);
    auto interstitial = network.CreateInterstitial("inter-unit");
    video.LoadAd(AdRequest(), "video-unit");
    interstitial->LoadAd(AdRequest());
    network.WaitIdle();

    video.Show();
    network.WaitIdle(); // opening and started are due now; closing is not
    EXPECT_EQ(network.ShowingAd(), std::optional<std::string>("rewarded"));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"loaded", "opening", "started"}));

    // Only one ad can cover the screen. The refusal is decided within Show(), so the checks need
    // no wait.
    interstitial->Show(); // refused while the video plays, and keeps its fill
    EXPECT_TRUE(interstitial->IsLoaded());
    EXPECT_EQ(network.IgnoredShowCount("interstitial"), 1);
    EXPECT_EQ(network.ShowCount("interstitial"), 0);
}

// Requests are kept in the order of the LoadAd() calls, one per call, with the unit id and what
// the builder held at Build().
TEST(SimulatedAdNetworkTest, RequestsAreRecordedWithWhatTheGameTold)
{
    SimulatedAdNetwork network(Instant());
    AdRequest::Builder builder;
    // "npa" is set twice and the later value wins, so the expected map holds "1" for it and only
    // two keys.
    builder.AddExtra("npa", "0").AddExtra("max_ad_content_rating", "G").AddExtra("npa", "1");
    builder.SetBirthday(2012, 3, 4).TagForChildDirectedTreatment(true);
    const AdRequest tagged = builder.Build();
    builder.AddExtra("later", "x"); // a built request does not change with its builder

    network.CreateBannerView("banner-unit", AdSize::LargeBanner, AdPosition::TopRight)->LoadAd(tagged);
    network.CreateInterstitial("inter-unit")->LoadAd(AdRequest::Builder().TagForChildDirectedTreatment(false).Build());
    network.GetRewardedVideo().LoadAd(AdRequest(), "video-unit");
    network.WaitIdle();

    const auto requests = network.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Kind, "banner");
    EXPECT_EQ(requests[0].AdUnitId, "banner-unit");
    const std::map<std::string, std::string> extras{{"max_ad_content_rating", "G"}, {"npa", "1"}};
    EXPECT_EQ(requests[0].Request.Extras(), extras);
    EXPECT_EQ(requests[0].Request.Birthday(), (AdRequest::Date{2012, 3, 4}));
    EXPECT_EQ(requests[0].Request.ChildDirected(), std::optional<bool>(true));

    EXPECT_EQ(requests[1].Kind, "interstitial");
    EXPECT_EQ(requests[1].AdUnitId, "inter-unit");
    EXPECT_EQ(requests[1].Request.ChildDirected(), std::optional<bool>(false)); // said no, not unset
    EXPECT_EQ(requests[1].Request.Birthday(), std::nullopt);

    EXPECT_EQ(requests[2].Kind, "rewarded");
    EXPECT_EQ(requests[2].AdUnitId, "video-unit");
    EXPECT_TRUE(requests[2].Request.Extras().empty());
    EXPECT_EQ(requests[2].Request.ChildDirected(), std::nullopt);
}

// Place and visibility belong to the banner from its creation, with or without a loaded ad: bottom
// is hidden and shown again though it never loads.
TEST(SimulatedAdNetworkTest, BannersKeepTheirPlaceAndVisibility)
{
    SimulatedAdNetwork network(Instant());
    auto top = network.CreateBannerView("top-unit", AdSize::Banner, AdPosition::Top);
    auto adaptive = network.AdaptiveBannerSizeForCurrentOrientation(AdSize::FullWidth);
    auto bottom = network.CreateBannerView("bottom-unit", adaptive, AdPosition::BottomLeft);
    EXPECT_TRUE(top->IsVisible());
    top->LoadAd(AdRequest());
    network.WaitIdle();
    bottom->Hide();
    top->Destroy();
    top->Show(); // a destroyed banner stays gone
    top->LoadAd(AdRequest());

    // Listed in order of creation, with destroyed banners still in the list, so index 0 is top
    // even now.
    const auto banners = network.Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].AdUnitId, "top-unit");
    EXPECT_EQ(banners[0].Size, AdSize::Banner);
    EXPECT_EQ(banners[0].Position, AdPosition::Top);
    EXPECT_TRUE(banners[0].IsDestroyed);
    EXPECT_FALSE(banners[0].IsVisible);
    EXPECT_EQ(banners[1].Size, (AdSize{400, 50, true}));
    EXPECT_EQ(banners[1].Position, AdPosition::BottomLeft);
    EXPECT_FALSE(banners[1].IsVisible);
    EXPECT_FALSE(banners[1].IsDestroyed);
    EXPECT_EQ(network.Requests().size(), 1u); // the load after Destroy was dropped
    bottom->Show();
    EXPECT_TRUE(bottom->IsVisible());
}

// FullWidth takes the screen's width, 400 by default, while a given width such as 320 is used as
// it is. The height follows the screen: 50 on the default one, 32 once it is 900 x 400.
TEST(SimulatedAdNetworkTest, AdaptiveBannerFollowsTheScreen)
{
    SimulatedAdNetwork network(Instant());
    EXPECT_EQ(network.AdaptiveBannerSizeForCurrentOrientation(AdSize::FullWidth), (AdSize{400, 50, true}));
    EXPECT_EQ(network.AdaptiveBannerSizeForCurrentOrientation(320), (AdSize{320, 50, true}));
    network.SetScreenSizeDp(900, 400);
    EXPECT_EQ(network.AdaptiveBannerSizeForCurrentOrientation(AdSize::FullWidth), (AdSize{900, 32, true}));
}

// Two networks with the same seed must give the same 40 outcomes. Waiting after each load keeps
// one load at a time under way, so the draws come in a fixed order.
TEST(SimulatedAdNetworkTest, FillIsRepeatableForASeed)
{
    auto outcomes = [](uint32_t seed) {
        auto settings = Instant(0.5);
        settings.Seed = seed;
        SimulatedAdNetwork network(settings);
        auto& video = network.GetRewardedVideo();
        std::vector<bool> filled;
        for (int i = 0; i < 40; ++i) {
            video.LoadAd(AdRequest(), "video-unit");
            network.WaitIdle();
            filled.push_back(video.IsLoaded());
            // Showing uses up the fill; without it IsLoaded() could still be true from an earlier
            // load and the next outcome could not be told.
            if (video.IsLoaded()) {
                video.Show();
                network.WaitIdle();
            }
        }
        return filled;
    };
    const auto first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    // At a rate of 0.5 both outcomes must turn up, or a network that ignored the rate would pass
    // the comparison above.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

// Destruction must drop work that is 30 s away instead of waiting for it, and raise no callback on
// the way out.
TEST(SimulatedAdNetworkTest, DestroyingTheNetworkWithPendingWorkJoinsPromptly)
{
    SimulatedAdNetwork::Settings settings;
    settings.LoadDelaySeconds = 30.0;
    auto network = std::make_unique<SimulatedAdNetwork>(settings);
    auto interstitial = network->CreateInterstitial("inter-unit");
    auto banner = network->CreateBannerView("banner-unit", AdSize::Banner, AdPosition::Top);
    bool isCompleted = false;
    network->Initialize([&] { isCompleted = true; });
    EventLog log(network->GetRewardedVideo());
    network->GetRewardedVideo().LoadAd(AdRequest(), "video-unit");
    interstitial->LoadAd(AdRequest());
    network->WaitIdle(); // nothing is due for 30 s, so this returns at once

    const auto start = std::chrono::steady_clock::now();
    network.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The worker has been joined by now, so this plain bool is read without a race. The log holds
    // only its own vectors and outlives the video it listened to.
    EXPECT_FALSE(isCompleted);
    EXPECT_TRUE(log.Events().empty());

    // Ads the game still holds stay safe to call.
    interstitial->LoadAd(AdRequest());
    interstitial->Show();
    banner->LoadAd(AdRequest());
    banner->Destroy();
    EXPECT_FALSE(interstitial->IsLoaded());
}

// A load takes 500 ms and an ad 3000 ms, but time passes only through AdvanceClockTo().
SimulatedAdNetwork::Settings OnManualClock()
{
    SimulatedAdNetwork::Settings settings;
    settings.LoadDelaySeconds = 0.5;
    settings.AdLengthSeconds = 3.0;
    settings.TimeSource = platform::AdTimeSource::Manual;
    return settings;
}

// Widens to nanoseconds without loss: 1499 becomes 1,499,000,000. Tests pass it as a point on the
// network's clock, not as a step.
std::chrono::nanoseconds Ms(int milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

// Follows one timeline in milliseconds. Loads made at 1000 are due at 1500, the interstitial shown
// at 1500 closes at 4500, and the video shown at 4500 closes at 7500. The loads and the video's
// end are tried one millisecond early and then exactly, and exactly must count as reached.
TEST(SimulatedAdNetworkTest, ManualClockDeliversNothingBeforeItsTimeAndDueWorkOnceReached)
{
    SimulatedAdNetwork network(OnManualClock());
    auto& video = network.GetRewardedVideo();
    EventLog log(video);
    auto interstitial = network.CreateInterstitial("inter-unit");
    // Starts the clock away from 0, so that a due time counted from 0 (500) would differ from one
    // counted from the load (1500).
    network.AdvanceClockTo(Ms(1000));
    network.WaitIdle();
    interstitial->LoadAd(AdRequest()); // due at 1.5 s of the network's clock
    video.LoadAd(AdRequest(), "video-unit");

    // However long the wall clock takes, nothing is due before its time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    network.AdvanceClockTo(Ms(1499));
    network.WaitIdle();
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_TRUE(log.Events().empty());

    network.AdvanceClockTo(Ms(1500));
    network.WaitIdle();
    EXPECT_TRUE(interstitial->IsLoaded());
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(log.CameOnlyFromOtherThreads());

    // A shown ad plays for its length by the same clock.
    interstitial->Show();
    EXPECT_DOUBLE_EQ(network.ShowingAdSecondsLeft(), 3.0);
    network.AdvanceClockTo(Ms(4000));
    network.WaitIdle();
    EXPECT_EQ(network.ShowingAd(), std::optional<std::string>("interstitial"));
    EXPECT_DOUBLE_EQ(network.ShowingAdSecondsLeft(), 0.5);
    network.AdvanceClockTo(Ms(4500));
    network.WaitIdle();
    EXPECT_EQ(network.ShowingAd(), std::nullopt);

    video.Show(); // opens at once, and closes 3 s on
    network.WaitIdle();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"loaded", "opening", "started"}));
    network.AdvanceClockTo(Ms(7499));
    network.WaitIdle();
    EXPECT_EQ(log.Events().size(), 3u);
    network.AdvanceClockTo(Ms(7500));
    network.WaitIdle();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"loaded", "opening", "started", "rewarded:coins:1", "closed"}));
}

TEST(SimulatedAdNetworkTest, ManualClockNeverRunsBackAndTheSteadyClockIgnoresIt)
{
    SimulatedAdNetwork manual(OnManualClock());
    auto late = manual.CreateInterstitial("inter-unit");
    manual.AdvanceClockTo(Ms(2000));
    manual.AdvanceClockTo(Ms(100)); // ignored: the load below is due at 2.5 s, not 0.6 s
    late->LoadAd(AdRequest());
    manual.AdvanceClockTo(Ms(2499));
    manual.WaitIdle();
    EXPECT_FALSE(late->IsLoaded());

    // The same settings on the steady clock. If the jump to 60 s counted, the 30 s load would be
    // done; real time does not come near that within the test.
    auto steadySettings = OnManualClock();
    steadySettings.TimeSource = platform::AdTimeSource::Steady;
    steadySettings.LoadDelaySeconds = 30.0;
    SimulatedAdNetwork steady(steadySettings);
    auto waiting = steady.CreateInterstitial("inter-unit");
    waiting->LoadAd(AdRequest());
    steady.AdvanceClockTo(Ms(60000));
    steady.WaitIdle();
    EXPECT_FALSE(waiting->IsLoaded());
}

// Fill is drawn when a load finishes, not when it starts. The first load starts before the rate
// drops to 0.0 and finishes at 500 without an ad; the second starts at 500 and finishes at 1000
// with the rate back at 1.0.
TEST(SimulatedAdNetworkTest, FillCanBeTurnedOffAndOnForLaterLoads)
{
    SimulatedAdNetwork network(OnManualClock());
    auto first = network.CreateInterstitial("inter-unit");
    auto second = network.CreateInterstitial("inter-unit");
    first->LoadAd(AdRequest());
    network.SetFillRate(0.0); // the load under way draws its fill when it finishes
    network.AdvanceClockTo(Ms(500));
    network.WaitIdle();
    EXPECT_FALSE(first->IsLoaded());

    network.SetFillRate(1.0);
    second->LoadAd(AdRequest());
    network.AdvanceClockTo(Ms(1000));
    network.WaitIdle();
    EXPECT_TRUE(second->IsLoaded());
}

} // namespace
