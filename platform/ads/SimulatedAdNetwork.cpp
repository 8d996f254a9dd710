/*
 * Acts as the front of the simulated network: it creates the ads and forwards settings, clock
 * moves and queries to one shared state. That state owns the worker thread, the records and the
 * screen size, and every ad made here receives a pointer to it. Initialize goes through the
 * worker's queue, while the queries read the state directly on the caller's thread.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include "platform/ads/SimulatedAdState.h"
#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/SimulatedInterstitialAd.h"
#include "platform/ads/SimulatedRewardedVideoAd.h"

namespace platform {

SimulatedAdNetwork::SimulatedAdNetwork()
    : SimulatedAdNetwork(Settings{})
{
}

SimulatedAdNetwork::SimulatedAdNetwork(const Settings& settings)
    : state_(std::make_shared<SimulatedAdState>(settings))
    , rewardedVideo_(std::make_shared<SimulatedRewardedVideoAd>(state_))
{
}

SimulatedAdNetwork::~SimulatedAdNetwork()
{
    // Stop first: no task may run while the ads and records go away.
    state_->Worker().Stop();
    // The state holds the banners and the banners hold the state; without this the cycle would
    // keep both alive.
    state_->ForgetBanners();
}

void SimulatedAdNetwork::Initialize(std::function<void()> onComplete)
{
    // A plain pointer, because the task is stored in the worker that the state owns, and a shared
    // one would make the state hold itself. It stays valid since the destructor joins the worker
    // before releasing the state.
    SimulatedAdState* state = state_.get();
    state_->Worker().Post(state_->GetSettings().LoadDelaySeconds, [state, onComplete = std::move(onComplete)] {
        // Set before the callback, so onComplete already sees the network as initialized.
        state->IsInitialized = true;
        if (onComplete) {
            onComplete();
        }
    });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position)
{
    auto banner = std::make_shared<SimulatedBannerView>(state_, adUnitId, size, position);
    // The state keeps its own reference, so Banners still lists a banner after the caller has let
    // go of it.
    state_->AddBanner(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitial(const std::string& adUnitId)
{
    return std::make_shared<SimulatedInterstitialAd>(state_, adUnitId);
}

RewardedVideoAd& SimulatedAdNetwork::GetRewardedVideo()
{
    return *rewardedVideo_;
}

AdSize SimulatedAdNetwork::AdaptiveBannerSizeForCurrentOrientation(int width)
{
    const int screenWidth = state_->ScreenWidthDp;
    const int screenHeight = state_->ScreenHeightDp;
    // A square screen counts as portrait. At 400 x 800 a FullWidth request gives 400 x 50; at 800
    // x 400 it gives 800 x 32.
    const bool isPortrait = screenHeight >= screenWidth;
    return AdSize{width == AdSize::FullWidth ? screenWidth : width, isPortrait ? 50 : 32, true};
}

void SimulatedAdNetwork::SetScreenSizeDp(int width, int height)
{
    state_->ScreenWidthDp = width;
    state_->ScreenHeightDp = height;
}

void SimulatedAdNetwork::SetFillRate(double fillRate)
{
    state_->SetFillRate(fillRate);
}

void SimulatedAdNetwork::SetUserWatchesToEnd(bool watches)
{
    state_->SetUserWatchesToEnd(watches);
}

void SimulatedAdNetwork::AdvanceClockTo(std::chrono::nanoseconds time)
{
    state_->Worker().AdvanceTo(time);
}

bool SimulatedAdNetwork::IsInitialized() const
{
    return state_->IsInitialized;
}

std::vector<SimulatedAdNetwork::RecordedRequest> SimulatedAdNetwork::Requests() const
{
    return state_->Requests();
}

int SimulatedAdNetwork::ShowCount(const std::string& kind) const
{
    return state_->ShowCount(kind);
}

int SimulatedAdNetwork::IgnoredShowCount(const std::string& kind) const
{
    return state_->IgnoredShowCount(kind);
}

std::optional<std::string> SimulatedAdNetwork::ShowingAd() const
{
    return state_->ShowingAd();
}

double SimulatedAdNetwork::ShowingAdSecondsLeft() const
{
    return state_->ShowingAdSecondsLeft();
}

std::vector<SimulatedAdNetwork::BannerRecord> SimulatedAdNetwork::Banners() const
{
    std::vector<BannerRecord> records;
    // This walks a copy of the list, so the state's lock is not held while each banner is asked
    // for its details.
    for (const auto& banner : state_->Banners()) {
        records.push_back(BannerRecord{banner->AdUnitId(), banner->Size(), banner->Position(), banner->IsVisible(),
                                       banner->IsLoaded(), banner->IsDestroyed()});
    }
    return records;
}

void SimulatedAdNetwork::WaitIdle()
{
    state_->Worker().WaitIdle();
}

} // namespace platform
