#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"
#include "game/ads/BannerClass.h"
#include "game/state/SettingsAccess.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/Reward.h"
#include "platform/ads/RewardedVideoAd.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The one place the game talks to the ad network: banner slots, one
// interstitial with its move-on signal, and the network's shared rewarded
// video. One per process, kept across scene loads. Every event of the
// network arrives on its own thread and is handed to the main loop before
// the game reacts to it.
class AdsManager : public engine::Behaviour {
public:
    // Banner slots by index from 0; empty when none were set up.
    std::vector<BannerClass> BannerHandler;
    std::string InterstitialAdId;
    std::string RewardedVideoId;

private:
    std::shared_ptr<platform::InterstitialAd> SdkInterstitial;
    platform::RewardedVideoAd* rewardBasedVideo = nullptr;

public:
    // 0 = ads on; anything else = interstitials off.
    int AdsStatus = 0;

private:
    static engine::WeakRef<AdsManager> instance;

public:
    // Shown while an interstitial is awaited. A handle, because the manager
    // outlives the scenes; the panel belongs with the manager's object.
    engine::WeakRef<engine::SceneObject> AdMayAppearPanel;

    // The one instance; when there is none, a bare one (no slots, no ids, no
    // panel) is made on a new object "AdsManager". Null only without a runtime.
    static AdsManager* Instance();

    void ShowBanner(int BannerIndex);
    void HideBanner(int BannerIndex);
    void DestroyBanner(int BannerIndex);
    // Shows an interstitial if ads are on; either way MoveOnAfterAd() turns
    // true within a few real-time seconds.
    void ShowInterstitial();
    bool MoveOnAfterAd() const { return IsMoveOn; }
    void AfterAd();
    // The outcome comes back through the main menu (coins and a notice).
    void ShowRewardedVideoAd();
    // Interstitials off for good, and banner slot 0 gone.
    void RemoveAds();

    // Handlers of the rewarded video's events, run on the main loop.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const platform::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    void OnCreate() override;

private:
    platform::AdRequest CreateAdRequest();
    void InitInterstitial();
    void RequestRewardBasedVideo();
    void RewardedVideoAdResult(bool result);
    void SubscribeRewardedVideo();
    engine::Routine InterstitialHandler();
    engine::Routine RewardedVideoAdHandler();
    bool IsValidBannerIndex(int index) const;

    bool IsMoveOn = false;
    SettingsAccess settings_{*this, "AdsManager"};
};

} // namespace game
