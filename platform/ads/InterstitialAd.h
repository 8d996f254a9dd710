#pragma once
#include "platform/ads/AdRequest.h"

namespace platform {

// A full-screen ad between levels. It is shown once per load.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Does nothing unless loaded.
    virtual void Show() = 0;
};

} // namespace platform
