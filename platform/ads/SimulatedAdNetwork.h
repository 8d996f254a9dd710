#pragma once
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdTimeSource.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SimulatedAdState;
class SimulatedRewardedVideoAd;

// A fake ad network for desktop play and tests. Loads finish after a delay
// and fill by a seeded chance; a shown full-screen ad "plays" for a while and
// closes. Everything timed, and every event, happens on the network's own
// worker thread, like a real SDK's. With zero delays, WaitIdle makes a test
// deterministic; so does the manual clock, with any delays: the owner moves
// it on (AdvanceClockTo) and waits for the worker (WaitIdle), and each event
// lands at the same point of the caller's time every run.
//
// The simulated player never taps an ad, so "leaving the application" is
// never raised. Ads handed out may outlive the network; after it is gone
// they record requests but nothing more happens.
class SimulatedAdNetwork : public AdSdk {
public:
    struct Settings {
        double LoadDelaySeconds = 0.5;
        double FillRate = 1.0; // chance that a load gets an ad, 0 to 1
        double AdLengthSeconds = 5.0;
        bool UserWatchesToEnd = true; // if not, the player closes a video halfway, without a reward
        uint32_t Seed = 1;
        AdTimeSource TimeSource = AdTimeSource::Steady;
    };

    struct RecordedRequest {
        std::string Kind; // "banner", "interstitial" or "rewarded"
        std::string AdUnitId;
        AdRequest Request;
    };

    struct BannerRecord {
        std::string AdUnitId;
        AdSize Size;
        AdPosition Position = AdPosition::Top;
        bool IsVisible = false;
        bool IsLoaded = false;
        bool IsDestroyed = false;
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(const Settings& settings);
    ~SimulatedAdNetwork() override; // stops and joins the worker; pending work is dropped
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // Completes after the load delay, on the worker thread.
    void Initialize(std::function<void()> onComplete) override;
    // A new banner is visible (it appears once loaded) until hidden.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& GetRewardedVideo() override;
    // Width: the given one, or the screen's for AdSize::FullWidth; height 50
    // on a portrait screen and 32 on a landscape one, as the simulated network
    // fills a phone's banner slot.
    AdSize AdaptiveBannerSizeForCurrentOrientation(int width) override;

    // The screen the front end shows, in dp (400 x 800, portrait, until told).
    void SetScreenSizeDp(int width, int height);
    // The chance that later loads get an ad (loads already under way keep
    // theirs), 0 to 1.
    void SetFillRate(double fillRate);
    // Whether the player watches later rewarded videos to the end (and
    // earns the reward) or closes them halfway; one under way keeps its choice
    // of length but pays by the choice at its end.
    void SetUserWatchesToEnd(bool watches);
    // On the manual clock: the network's time is now `time` since it was
    // made (it never goes back); work that has come due runs on the worker.
    // Ignored on the steady clock.
    void AdvanceClockTo(std::chrono::nanoseconds time);

    // Observations for tests and the front end; safe from any thread.
    bool IsInitialized() const;
    std::vector<RecordedRequest> Requests() const;
    int ShowCount(const std::string& kind) const;        // full-screen ads that started playing
    int IgnoredShowCount(const std::string& kind) const; // shows of an ad not loaded, or over another
    std::optional<std::string> ShowingAd() const;        // kind of the full-screen ad playing now
    double ShowingAdSecondsLeft() const;                 // of its full length; 0 when none plays
    std::vector<BannerRecord> Banners() const;           // in order of creation
    // Blocks until the worker has no due work left. Not from a handler.
    void WaitIdle();

private:
    std::shared_ptr<SimulatedAdState> state_;
    std::shared_ptr<SimulatedRewardedVideoAd> rewardedVideo_;
};

} // namespace platform
