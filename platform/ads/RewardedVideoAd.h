#pragma once
#include "platform/ads/AdRequest.h"
#include "platform/ads/Reward.h"

#include <functional>
#include <string>

namespace platform {

// The one rewarded video of the SDK: the player watches it for a reward.
// Handlers are kept for the life of the SDK and may be called on the SDK's
// own thread, never the game's: the game hands the work to its main thread.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Does nothing unless loaded; a shown video has to be loaded again.
    virtual void Show() = 0;

    virtual void OnAdLoaded(std::function<void()> handler) = 0;
    virtual void OnAdFailedToLoad(std::function<void(const std::string& message)> handler) = 0;
    virtual void OnAdOpening(std::function<void()> handler) = 0;
    virtual void OnAdStarted(std::function<void()> handler) = 0;
    virtual void OnAdRewarded(std::function<void(const Reward& reward)> handler) = 0;
    virtual void OnAdClosed(std::function<void()> handler) = 0;
    virtual void OnAdLeavingApplication(std::function<void()> handler) = 0;
};

} // namespace platform
