#pragma once
#include "platform/ads/InterstitialAd.h"

#include <atomic>
#include <memory>
#include <string>

namespace platform {

class SimulatedAdState;

// A full-screen ad of the simulated network: loads by the network's fill
// chance, plays for the ad length, then closes. It raises no events.
class SimulatedInterstitialAd : public InterstitialAd, public std::enable_shared_from_this<SimulatedInterstitialAd> {
public:
    SimulatedInterstitialAd(std::shared_ptr<SimulatedAdState> state, std::string adUnitId);

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return isLoaded_; }
    void Show() override;

private:
    const std::shared_ptr<SimulatedAdState> state_;
    const std::string adUnitId_;
    std::atomic<bool> isLoaded_{false};
};

} // namespace platform
