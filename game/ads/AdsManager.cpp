/*
 * Keeps one manager registered in a weak static handle and runs the banner slots, the interstitial
 * and the rewarded video through it. OnCreate registers the manager, makes sure a consent value is
 * stored, starts the network and sends the first requests, in that order, because each request
 * reads the consent. Showing a full-screen ad is a routine that polls once a second and gives up
 * after a fixed number of failed checks. Network events travel through the main loop's queue to
 * the Handle methods, where a reward turns into coins and a notice.
 */
#include "game/ads/AdsManager.h"

#include "engine/Runtime.h"
#include "game/ads/AdRequestRule.h"
#include "game/menu/MainMenu.h"
#include "game/state/GameManager.h"
#include "game/state/GameUtils.h"
#include "platform/ads/AdSdk.h"

namespace game {

engine::WeakRef<AdsManager> AdsManager::instance;

namespace {

// The coins a watched rewarded video pays.
constexpr int RewardedVideoCoins = 300;
constexpr int InterstitialChecks = 3;
constexpr int RewardedVideoChecks = 2;

} // namespace

// Creating the component may already have registered it through OnCreate, so the handle is read a
// second time and the new component itself is returned only if nothing is recorded.
AdsManager* AdsManager::Instance()
{
    if (AdsManager* recorded = instance.Get())
        return recorded;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt)
        return nullptr;
    AdsManager& bare = rt->CreateObject("AdsManager").AddComponent<AdsManager>();
    if (AdsManager* recorded = instance.Get())
        return recorded;
    return &bare;
}

void AdsManager::OnCreate()
{
    AdsStatus = settings_.GetInt(GameUtils::ADS_STATUS, 0);
    // A second manager, for example from a scene loaded again, destroys its own object and leaves
    // before it touches the handle, the banners or the network.
    if (AdsManager* existing = instance.Get(); existing && existing != this) {
        GetRuntime().Destroy(Owner());
        return;
    }
    instance = engine::WeakRef<AdsManager>::From(this);
    GetRuntime().KeepAcrossLoads(Owner());

    // Fills in a missing key only, so a stored answer survives every start.
    if (!settings_.HasKey("Gdpr"))
        settings_.SetString("Gdpr", "ShowRelevant");

    auto* sdk = GetRuntime().Service<platform::AdSdk>();
    if (sdk)
        sdk->Initialize([] {});
    else
        GetRuntime().Log().Write("AdsManager: no ad network, no ads this session");

    if (!BannerHandler.empty()) {
        for (BannerClass& slot : BannerHandler)
            slot.InitBanner(GetRuntime());
    } else {
        GetRuntime().Log().Write("No Banner");
    }
    InitInterstitial();
    // Handlers go in before the first request below, so its events find them. Without a network
    // the pointer stays null and that request does nothing.
    if (sdk) {
        rewardBasedVideo = &sdk->GetRewardedVideo();
        SubscribeRewardedVideo();
    }
    RequestRewardBasedVideo();
}

void AdsManager::SubscribeRewardedVideo()
{
    // The handlers run on the network's thread and live as long as the
    // network. They keep only a handle to this manager and the queue of the
    // main loop; the work itself, and the test whether the manager still
    // lives, happen on the main thread.
    engine::WeakRef<AdsManager> self = engine::WeakRef<AdsManager>::From(this);
    // Fetched here on the main thread, so the callbacks need not go through the manager to reach
    // it. The queue has to outlive the network's handlers.
    engine::MainThreadQueue* queue = &GetRuntime().MainQueue();
    // Wraps a member function in two steps: the outer lambda only pushes, and the inner one, run
    // by the main loop, resolves the handle and skips the call if the manager is gone.
    auto toMainLoop = [self, queue](void (AdsManager::*handler)()) {
        return [self, queue, handler] {
            queue->Push([self, handler] {
                if (AdsManager* manager = self.Get())
                    (manager->*handler)();
            });
        };
    };
    rewardBasedVideo->OnAdLoaded(toMainLoop(&AdsManager::HandleRewardBasedVideoLoaded));
    // The message is captured by value, since the reference may no longer be valid when the queue
    // gets to it.
    rewardBasedVideo->OnAdFailedToLoad([self, queue](const std::string& message) {
        queue->Push([self, message] {
            if (AdsManager* manager = self.Get())
                manager->HandleRewardBasedVideoFailedToLoad(message);
        });
    });
    rewardBasedVideo->OnAdOpening(toMainLoop(&AdsManager::HandleRewardBasedVideoOpened));
    rewardBasedVideo->OnAdStarted(toMainLoop(&AdsManager::HandleRewardBasedVideoStarted));
    rewardBasedVideo->OnAdRewarded([self, queue](const platform::Reward& reward) {
        queue->Push([self, reward] {
            if (AdsManager* manager = self.Get())
                manager->HandleRewardBasedVideoRewarded(reward);
        });
    });
    rewardBasedVideo->OnAdClosed(toMainLoop(&AdsManager::HandleRewardBasedVideoClosed));
    rewardBasedVideo->OnAdLeavingApplication(toMainLoop(&AdsManager::HandleRewardBasedVideoLeftApplication));
}

// Consent is read anew for each request, so a changed answer counts from the next request on, not
// for an ad already loaded.
platform::AdRequest AdsManager::CreateAdRequest() { return AdRequestRule::Build(settings_.GetString("Gdpr")); }

// With two slots, 0 and 1 pass while -1 and 2 are refused. The callers rely on this before casting
// the index to size_t.
bool AdsManager::IsValidBannerIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(BannerHandler.size());
}

void AdsManager::ShowBanner(int BannerIndex)
{
    if (IsValidBannerIndex(BannerIndex))
        BannerHandler[static_cast<size_t>(BannerIndex)].ShowBanner(GetRuntime());
}

void AdsManager::HideBanner(int BannerIndex)
{
    if (IsValidBannerIndex(BannerIndex))
        BannerHandler[static_cast<size_t>(BannerIndex)].HideBanner();
}

void AdsManager::DestroyBanner(int BannerIndex)
{
    if (IsValidBannerIndex(BannerIndex))
        BannerHandler[static_cast<size_t>(BannerIndex)].DestroyBanner();
}

// Each call replaces the held interstitial with a new one and starts loading it.
void AdsManager::InitInterstitial()
{
    auto* sdk = GetRuntime().Service<platform::AdSdk>();
    if (!sdk)
        return;
    SdkInterstitial = sdk->CreateInterstitial(InterstitialAdId);
    if (SdkInterstitial)
        SdkInterstitial->LoadAd(CreateAdRequest());
}

void AdsManager::ShowInterstitial()
{
    if (AdsStatus != 0) {
        AfterAd();
        return;
    }
    StartRoutine(InterstitialHandler());
}

// With no ad ready, the checks fail after about 1, 2 and 3 seconds and the third releases the
// waiting game. An ad found at the third check is shown, and the release follows a second later,
// at about 4.
engine::Routine AdsManager::InterstitialHandler()
{
    IsMoveOn = false;
    if (engine::SceneObject* panel = AdMayAppearPanel.Get())
        panel->SetActive(true);
    int failedChecks = 0;
    for (;;) {
        co_await engine::WaitRealSeconds(1.0);
        if (SdkInterstitial && SdkInterstitial->IsLoaded()) {
            SdkInterstitial->Show();
            InitInterstitial();
            co_await engine::WaitRealSeconds(1.0);
            AfterAd();
            co_return;
        }
        InitInterstitial();
        if (++failedChecks >= InterstitialChecks) {
            AfterAd();
            co_return;
        }
    }
}

void AdsManager::AfterAd()
{
    if (engine::SceneObject* panel = AdMayAppearPanel.Get())
        panel->SetActive(false);
    IsMoveOn = true;
}

void AdsManager::RequestRewardBasedVideo()
{
    if (rewardBasedVideo)
        rewardBasedVideo->LoadAd(CreateAdRequest(), RewardedVideoId);
}

void AdsManager::ShowRewardedVideoAd() { StartRoutine(RewardedVideoAdHandler()); }

// Two failed checks, about two seconds, end in the "no ad" notice. The request goes out before the
// count is tested, so even the last failure leaves a load under way for the next try.
engine::Routine AdsManager::RewardedVideoAdHandler()
{
    int failedChecks = 0;
    for (;;) {
        co_await engine::WaitRealSeconds(1.0);
        if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
            // From here the outcome comes only from the rewarded event.
            rewardBasedVideo->Show();
            co_return;
        }
        RequestRewardBasedVideo();
        if (++failedChecks >= RewardedVideoChecks) {
            RewardedVideoAdResult(false);
            co_return;
        }
    }
}

void AdsManager::RewardedVideoAdResult(bool result)
{
    // Announced only while the menu is open; elsewhere nothing is granted.
    MainMenu* menu = MainMenu::Instance.Get();
    if (!menu)
        return;
    if (result) {
        if (GameManager* gm = GameManager::Instance())
            gm->UpdateCurrencyStatus(RewardedVideoCoins);
        StartRoutine(menu->ShowNotification(menu->CoinsRewardedMsg));
    } else {
        StartRoutine(menu->ShowNotification(menu->NoAdAvailableMsg));
    }
}

// The status is written, saved and then read back, so the member matches the store. The rewarded
// video never looks at it and stays available.
void AdsManager::RemoveAds()
{
    DestroyBanner(0);
    settings_.SetInt(GameUtils::ADS_STATUS, 1);
    settings_.Save();
    AdsStatus = settings_.GetInt(GameUtils::ADS_STATUS, 0);
}

void AdsManager::HandleRewardBasedVideoLoaded() {}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {}

void AdsManager::HandleRewardBasedVideoOpened() {}

void AdsManager::HandleRewardBasedVideoStarted() {}

// Pays the fixed RewardedVideoCoins whatever amount the network's reward holds, then requests the
// next video.
void AdsManager::HandleRewardBasedVideoRewarded(const platform::Reward& reward)
{
    RewardedVideoAdResult(true);
    RequestRewardBasedVideo();
}

// Closing a video neither grants coins nor shows a notice; only the rewarded event does.
void AdsManager::HandleRewardBasedVideoClosed() {}

void AdsManager::HandleRewardBasedVideoLeftApplication() {}

} // namespace game
