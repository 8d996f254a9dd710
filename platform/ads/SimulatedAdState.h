#pragma once
#include "platform/ads/AdWorkerThread.h"
#include "platform/ads/SimulatedAdNetwork.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {

class SimulatedBannerView;

// What the simulated network and the ads it hands out share: the worker, the
// chance of fill, and the records the tests and the front end read. Ads hold
// it by shared pointer so they stay safe to call after the network is gone.
class SimulatedAdState {
public:
    explicit SimulatedAdState(const SimulatedAdNetwork::Settings& settings);

    const SimulatedAdNetwork::Settings& GetSettings() const { return settings_; }
    AdWorkerThread& Worker() { return worker_; }

    // Draws whether a load gets an ad, from the seeded generator.
    bool DrawFill();
    void SetFillRate(double fillRate);
    // Whether the player watches a rewarded video to its end (and earns
    // its reward); changed at any time from the main thread.
    bool IsUserWatchingToEnd() const;
    void SetUserWatchesToEnd(bool watches);

    void RecordRequest(const std::string& kind, const std::string& adUnitId, const AdRequest& request);
    // Starts a full-screen ad unless one is playing; false means the show is refused.
    bool TryBeginShow(const std::string& kind);
    // A full-screen ad's Show: takes its fill (one show per load, taken at
    // once so a second Show in the same frame does nothing) and starts it.
    // False, counted as ignored, when it has no fill or another ad plays
    // (it then keeps its fill).
    bool BeginShowOfLoaded(std::atomic<bool>& isLoaded, const std::string& kind);
    void EndShow();
    void CountIgnoredShow(const std::string& kind);

    void AddBanner(std::shared_ptr<SimulatedBannerView> banner);
    // Drops the network's hold on its banners (they hold this state).
    void ForgetBanners();

    std::vector<SimulatedAdNetwork::RecordedRequest> Requests() const;
    int ShowCount(const std::string& kind) const;
    int IgnoredShowCount(const std::string& kind) const;
    std::optional<std::string> ShowingAd() const;
    double ShowingAdSecondsLeft() const;
    std::vector<std::shared_ptr<SimulatedBannerView>> Banners() const;

    std::atomic<bool> IsInitialized{false};
    std::atomic<int> ScreenWidthDp{400};
    std::atomic<int> ScreenHeightDp{800};

private:
    const SimulatedAdNetwork::Settings settings_;
    mutable std::mutex mutex_;
    std::mt19937 random_;
    double fillRate_;
    bool userWatchesToEnd_;
    std::vector<SimulatedAdNetwork::RecordedRequest> requests_;
    std::map<std::string, int> showCounts_;
    std::map<std::string, int> ignoredShowCounts_;
    std::optional<std::string> showing_;
    double showStart_ = 0.0; // by the worker's clock
    std::vector<std::shared_ptr<SimulatedBannerView>> banners_;
    AdWorkerThread worker_; // last: its thread stops before the rest is torn down
};

} // namespace platform
