#pragma once
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/BannerView.h"

#include <atomic>
#include <memory>
#include <string>

namespace platform {

class SimulatedAdState;

// A banner of the simulated network. It is visible from creation until
// hidden and shows an ad once one has loaded; the front end draws it where
// both hold.
class SimulatedBannerView : public BannerView, public std::enable_shared_from_this<SimulatedBannerView> {
public:
    SimulatedBannerView(std::shared_ptr<SimulatedAdState> state, std::string adUnitId, AdSize size, AdPosition position);

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    bool IsVisible() const override;
    bool IsDestroyed() const override { return isDestroyed_; }

    bool IsLoaded() const { return isLoaded_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

private:
    const std::shared_ptr<SimulatedAdState> state_;
    const std::string adUnitId_;
    const AdSize size_;
    const AdPosition position_;
    std::atomic<bool> isVisible_{true};
    std::atomic<bool> isLoaded_{false};
    std::atomic<bool> isDestroyed_{false};
};

} // namespace platform
