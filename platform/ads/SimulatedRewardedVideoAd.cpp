/*
 * Simulates a rewarded video by posting each stage to the shared state's worker and raising
 * handlers from there. LoadAd draws for a fill; Show claims the screen, then chains an opening
 * task to a second one that calls Finish. Tasks hold the ad weakly.
 */
#include "platform/ads/SimulatedRewardedVideoAd.h"

#include "platform/ads/SimulatedAdState.h"

namespace platform {

namespace {

constexpr const char* Kind = "rewarded";

} // namespace

SimulatedRewardedVideoAd::SimulatedRewardedVideoAd(std::shared_ptr<SimulatedAdState> state)
    : state_(std::move(state))
{
}

void SimulatedRewardedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId)
{
    state_->RecordRequest(Kind, adUnitId, request);
    // The state outlives every task its worker runs; the ad object may not.
    SimulatedAdState* state = state_.get();
    state_->Worker().Post(state_->GetSettings().LoadDelaySeconds, [weak = weak_from_this(), state] {
        // The locked pointer keeps the ad alive while handlers run, even if one drops the last
        // outside reference.
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        if (state->DrawFill()) {
            // Set before the event, so a handler that calls Show finds the ad loaded.
            self->isLoaded_ = true;
            self->loaded_.Invoke();
        } else {
            self->failedToLoad_.Invoke("no fill: the simulated network had no ad to serve");
        }
    });
}

void SimulatedRewardedVideoAd::Show()
{
    if (!state_->BeginShowOfLoaded(isLoaded_, Kind))
        return;
    state_->Worker().Post(0.0, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->opening_.Invoke();
            self->started_.Invoke();
            const auto& settings = self->state_->GetSettings();
            // With an ad length of 30, a player who leaves early is done after 15.
            const double watched = self->state_->IsUserWatchingToEnd() ? settings.AdLengthSeconds : settings.AdLengthSeconds / 2.0;
            self->state_->Worker().Post(watched, [weak] {
                if (const auto finishing = weak.lock()) {
                    finishing->Finish();
                }
            });
        }
    });
}

void SimulatedRewardedVideoAd::Finish()
{
    if (state_->IsUserWatchingToEnd()) {
        rewarded_.Invoke(Reward{"coins", 1.0});
    }
    // The screen is free before "closed", so a handler may show the next ad.
    state_->EndShow();
    closed_.Invoke();
}

} // namespace platform
