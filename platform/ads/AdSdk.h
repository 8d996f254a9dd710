#pragma once
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedVideoAd.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The advertising SDK as the game sees it. Callbacks (onComplete and the
// rewarded video's events) may arrive on the SDK's own thread.
class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideoAd& GetRewardedVideo() = 0;
    // A banner size fitted to the screen: width in dp, or AdSize::FullWidth.
    virtual AdSize AdaptiveBannerSizeForCurrentOrientation(int width) = 0;
};

} // namespace platform
