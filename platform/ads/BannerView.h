#pragma once
#include "platform/ads/AdRequest.h"

namespace platform {

// A banner the ad network draws over the game at a fixed place.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the banner off the screen for good; later calls do nothing.
    virtual void Destroy() = 0;

    virtual bool IsVisible() const = 0;
    virtual bool IsDestroyed() const = 0;
};

} // namespace platform
