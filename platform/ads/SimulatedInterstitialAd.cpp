/*
 * Runs a full-screen ad as two delayed tasks on the shared state's worker, one that may mark the
 * ad loaded and one that ends the show.
 */
#include "platform/ads/SimulatedInterstitialAd.h"

#include "platform/ads/SimulatedAdState.h"

namespace platform {

namespace {

constexpr const char* Kind = "interstitial";

} // namespace

SimulatedInterstitialAd::SimulatedInterstitialAd(std::shared_ptr<SimulatedAdState> state, std::string adUnitId)
    : state_(std::move(state))
    , adUnitId_(std::move(adUnitId))
{
}

void SimulatedInterstitialAd::LoadAd(const AdRequest& request)
{
    state_->RecordRequest(Kind, adUnitId_, request);
    // The state outlives every task its worker runs; the ad may not.
    SimulatedAdState* state = state_.get();
    state_->Worker().Post(state_->GetSettings().LoadDelaySeconds, [weak = weak_from_this(), state] {
        const auto self = weak.lock();
        // An ad dropped during the delay stops the test here, so it makes no fill draw.
        if (self && state->DrawFill()) {
            self->isLoaded_ = true;
        }
    });
}

void SimulatedInterstitialAd::Show()
{
    if (!state_->BeginShowOfLoaded(isLoaded_, Kind))
        return;
    SimulatedAdState* state = state_.get();
    // Captures only the state, so the show still ends if the ad is dropped while playing.
    state_->Worker().Post(state_->GetSettings().AdLengthSeconds, [state] { state->EndShow(); });
}

} // namespace platform
