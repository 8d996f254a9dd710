#include "platform/ads/SimulatedBannerView.h"

#include "platform/ads/SimulatedAdState.h"

namespace platform {

SimulatedBannerView::SimulatedBannerView(std::shared_ptr<SimulatedAdState> state, std::string adUnitId, AdSize size,
                                         AdPosition position)
    : state_(std::move(state))
    , adUnitId_(std::move(adUnitId))
    , size_(size)
    , position_(position)
{
}

void SimulatedBannerView::LoadAd(const AdRequest& request)
{
    if (isDestroyed_) {
        return;
    }
    state_->RecordRequest("banner", adUnitId_, request);
    // The state outlives every task its worker runs, so a plain pointer is enough;
    // the banner itself may be dropped by the game meanwhile.
    SimulatedAdState* state = state_.get();
    state_->Worker().Post(state_->GetSettings().LoadDelaySeconds, [weak = weak_from_this(), state] {
        const auto self = weak.lock();
        if (self && !self->isDestroyed_ && state->DrawFill()) {
            self->isLoaded_ = true;
        }
    });
}

void SimulatedBannerView::Show()
{
    if (!isDestroyed_) {
        isVisible_ = true;
    }
}

void SimulatedBannerView::Hide()
{
    isVisible_ = false;
}

void SimulatedBannerView::Destroy()
{
    isDestroyed_ = true;
    isVisible_ = false;
    isLoaded_ = false;
}

bool SimulatedBannerView::IsVisible() const
{
    return isVisible_ && !isDestroyed_;
}

} // namespace platform
