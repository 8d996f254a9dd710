/*
 * Owns the services of one run and lends them to a runtime as plain pointers. ProvideTo registers
 * them, FollowRealTime optionally ties the simulated ad network's clock to the runtime's, and
 * WithdrawFrom undoes both. The runtime must outlive this object, because the destructor still
 * calls it for whatever hook or poller was not withdrawn.
 */
#include "app/GameServices.h"

#include "engine/Runtime.h"
#include "platform/HeadlessDevice.h"

#include <chrono>

namespace app {

std::unique_ptr<GameServices> GameServices::Headless(const std::string& dataDir, engine::DiagnosticLog& log,
                                                     uint32_t seed)
{
    // The folder is settled once here; an empty `dataDir` selects the store's default.
    const std::string folder = dataDir.empty() ? platform::SqliteSettingsStore::DefaultFolder() : dataDir;
    return std::make_unique<GameServices>(std::make_unique<platform::SqliteSettingsStore>(folder, &log),
                                          std::make_unique<platform::HeadlessDevice>(log, seed),
                                          std::make_unique<platform::SimulatedAdNetwork>(DesktopAds(platform::AdTimeSource::Manual)),
                                          std::make_unique<platform::CurlHttpClient>(platform::HttpClientSettings{}));
}

platform::SimulatedAdNetwork::Settings GameServices::DesktopAds(platform::AdTimeSource timeSource)
{
    platform::SimulatedAdNetwork::Settings ads;
    ads.LoadDelaySeconds = 0.5;
    ads.AdLengthSeconds = 3.0;
    ads.TimeSource = timeSource;
    return ads;
}

GameServices::GameServices(std::unique_ptr<platform::SqliteSettingsStore> store,
                           std::unique_ptr<platform::Device> device, std::unique_ptr<platform::AdSdk> adNetwork,
                           std::unique_ptr<platform::CurlHttpClient> http)
    : store_(std::move(store)), device_(std::move(device)), adNetwork_(std::move(adNetwork)), http_(std::move(http))
{
}

GameServices::~GameServices()
{
    // The hook holds a raw pointer to the ad network, so it must go before the network does.
    if (followed_)
        followed_->SetInputHook(nullptr);
    // The runtime would otherwise go on polling a client that is destroyed a few lines below.
    if (polled_ && http_)
        polled_->RemovePoller(*http_);
    adNetwork_.reset();
    http_.reset();
    device_.reset();
    if (store_)
        store_->Save();
    store_.reset();
}

void GameServices::ProvideTo(engine::Runtime& runtime)
{
    runtime.Provide<platform::SettingsStore>(store_.get());
    runtime.Provide<platform::Device>(device_.get());
    runtime.Provide<platform::AdSdk>(adNetwork_.get());
    runtime.Provide<scenes::CrossPromotionSettings>(&crossPromotion_);
    if (http_) {
        runtime.Provide<platform::HttpClient>(http_.get());
        runtime.AddPoller(*http_);
        polled_ = &runtime;
    }
}

void GameServices::FollowRealTime(engine::Runtime& runtime)
{
    // Only the simulated network has a clock to move; with another AdSdk, or none, this does
    // nothing and leaves the input hook alone.
    auto* network = dynamic_cast<platform::SimulatedAdNetwork*>(adNetwork_.get());
    if (!network)
        return;
    followed_ = &runtime;
    runtime.SetInputHook([network, &runtime] {
        // RealTicks is passed on as nanoseconds.
        network->AdvanceClockTo(std::chrono::nanoseconds(runtime.Clock().RealTicks()));
        network->WaitIdle();
    });
}

void GameServices::WithdrawFrom(engine::Runtime& runtime)
{
    // Acts only on the runtime that was hooked. Clearing the pointer also keeps the destructor
    // from removing the hook a second time; `polled_` below works likewise.
    if (followed_ == &runtime) {
        runtime.SetInputHook(nullptr);
        followed_ = nullptr;
    }
    if (http_ && polled_ == &runtime) {
        runtime.RemovePoller(*http_);
        polled_ = nullptr;
    }
    runtime.Provide<platform::HttpClient>(nullptr);
    runtime.Provide<scenes::CrossPromotionSettings>(nullptr);
    runtime.Provide<platform::AdSdk>(nullptr);
    runtime.Provide<platform::Device>(nullptr);
    runtime.Provide<platform::SettingsStore>(nullptr);
}

} // namespace app
