#pragma once
#include "platform/ads/HandlerList.h"
#include "platform/ads/RewardedVideoAd.h"

#include <atomic>
#include <memory>
#include <string>

namespace platform {

class SimulatedAdState;

// The simulated network's rewarded video. A load ends in "loaded" or "failed
// to load"; a show raises opening and started at once, then after the ad
// length rewarded (only if the player watches to the end) and closed. All
// events come from the network's worker thread.
class SimulatedRewardedVideoAd : public RewardedVideoAd, public std::enable_shared_from_this<SimulatedRewardedVideoAd> {
public:
    explicit SimulatedRewardedVideoAd(std::shared_ptr<SimulatedAdState> state);

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override { return isLoaded_; }
    void Show() override;

    void OnAdLoaded(std::function<void()> handler) override { loaded_.Add(std::move(handler)); }
    void OnAdFailedToLoad(std::function<void(const std::string& message)> handler) override
    {
        failedToLoad_.Add(std::move(handler));
    }
    void OnAdOpening(std::function<void()> handler) override { opening_.Add(std::move(handler)); }
    void OnAdStarted(std::function<void()> handler) override { started_.Add(std::move(handler)); }
    void OnAdRewarded(std::function<void(const Reward& reward)> handler) override { rewarded_.Add(std::move(handler)); }
    void OnAdClosed(std::function<void()> handler) override { closed_.Add(std::move(handler)); }
    void OnAdLeavingApplication(std::function<void()> handler) override { leavingApplication_.Add(std::move(handler)); }

private:
    void Finish();

    const std::shared_ptr<SimulatedAdState> state_;
    std::atomic<bool> isLoaded_{false};
    HandlerList<> loaded_;
    HandlerList<const std::string&> failedToLoad_;
    HandlerList<> opening_;
    HandlerList<> started_;
    HandlerList<const Reward&> rewarded_;
    HandlerList<> closed_;
    HandlerList<> leavingApplication_;
};

} // namespace platform
