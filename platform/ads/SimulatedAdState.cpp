/*
 * Keeps the records and rules that all simulated ads share, with one mutex over everything that
 * changes except the atomics and the worker, which has its own lock. A full-screen show passes
 * through BeginShowOfLoaded and TryBeginShow, which claim the single playing slot, and EndShow
 * frees it. Queries return copies, so callers can use the results without the lock.
 */
#include "platform/ads/SimulatedAdState.h"

#include "platform/ads/SimulatedBannerView.h"

#include <algorithm>

namespace platform {

SimulatedAdState::SimulatedAdState(const SimulatedAdNetwork::Settings& settings)
    : settings_(settings)
    , random_(settings.Seed)
    , fillRate_(settings.FillRate)
    , userWatchesToEnd_(settings.UserWatchesToEnd)
    , worker_(settings.TimeSource)
{
}

bool SimulatedAdState::DrawFill()
{
    // The distribution insists on a chance inside [0, 1]; NaN counts as no fill.
    std::lock_guard lock(mutex_);
    const double chance = fillRate_ > 0.0 ? std::min(fillRate_, 1.0) : 0.0;
    // Each draw advances the shared generator, so the outcomes depend on the seed and the order of
    // loads.
    return std::bernoulli_distribution(chance)(random_);
}

void SimulatedAdState::SetFillRate(double fillRate)
{
    std::lock_guard lock(mutex_);
    fillRate_ = fillRate;
}

bool SimulatedAdState::IsUserWatchingToEnd() const
{
    std::lock_guard lock(mutex_);
    return userWatchesToEnd_;
}

void SimulatedAdState::SetUserWatchesToEnd(bool watches)
{
    std::lock_guard lock(mutex_);
    userWatchesToEnd_ = watches;
}

void SimulatedAdState::RecordRequest(const std::string& kind, const std::string& adUnitId, const AdRequest& request)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(SimulatedAdNetwork::RecordedRequest{kind, adUnitId, request});
}

bool SimulatedAdState::TryBeginShow(const std::string& kind)
{
    const double now = worker_.NowSeconds(); // the worker's lock is never held while this one is wanted
    std::lock_guard lock(mutex_);
    // One slot serves every kind, so a playing video also blocks an interstitial.
    if (showing_) {
        return false;
    }
    showing_ = kind;
    showStart_ = now;
    ++showCounts_[kind];
    return true;
}

bool SimulatedAdState::BeginShowOfLoaded(std::atomic<bool>& isLoaded, const std::string& kind)
{
    // Testing and clearing in one atomic step lets only one of two simultaneous calls take the
    // fill.
    if (!isLoaded.exchange(false)) {
        CountIgnoredShow(kind);
        return false;
    }
    if (!TryBeginShow(kind)) {
        // The fill was taken before the slot was known to be free, so it is put back for a later
        // Show.
        isLoaded = true;
        CountIgnoredShow(kind);
        return false;
    }
    return true;
}

void SimulatedAdState::EndShow()
{
    std::lock_guard lock(mutex_);
    // The start time may stay stale, as it is read only while an ad is showing.
    showing_.reset();
}

void SimulatedAdState::CountIgnoredShow(const std::string& kind)
{
    std::lock_guard lock(mutex_);
    ++ignoredShowCounts_[kind];
}

void SimulatedAdState::AddBanner(std::shared_ptr<SimulatedBannerView> banner)
{
    std::lock_guard lock(mutex_);
    banners_.push_back(std::move(banner));
}

void SimulatedAdState::ForgetBanners()
{
    std::vector<std::shared_ptr<SimulatedBannerView>> released; // freed after the lock is let go
    std::lock_guard lock(mutex_);
    released.swap(banners_);
}

std::vector<SimulatedAdNetwork::RecordedRequest> SimulatedAdState::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int SimulatedAdState::ShowCount(const std::string& kind) const
{
    std::lock_guard lock(mutex_);
    // Using find keeps the query from adding an entry; a kind never shown reads as 0.
    const auto found = showCounts_.find(kind);
    return found != showCounts_.end() ? found->second : 0;
}

int SimulatedAdState::IgnoredShowCount(const std::string& kind) const
{
    std::lock_guard lock(mutex_);
    const auto found = ignoredShowCounts_.find(kind);
    return found != ignoredShowCounts_.end() ? found->second : 0;
}

std::optional<std::string> SimulatedAdState::ShowingAd() const
{
    std::lock_guard lock(mutex_);
    return showing_;
}

double SimulatedAdState::ShowingAdSecondsLeft() const
{
    const double now = worker_.NowSeconds();
    std::lock_guard lock(mutex_);
    if (!showing_)
        return 0.0;
    const double played = now - showStart_;
    // With a length of 5 s and a start at 2 s, 2.5 s remain at 4.5 s. The clock can pass the end
    // before EndShow is called, hence the floor at 0.
    return std::max(0.0, settings_.AdLengthSeconds - played);
}

std::vector<std::shared_ptr<SimulatedBannerView>> SimulatedAdState::Banners() const
{
    std::lock_guard lock(mutex_);
    // The copied pointers keep the banners alive for the caller even if ForgetBanners runs
    // meanwhile.
    return banners_;
}

} // namespace platform
