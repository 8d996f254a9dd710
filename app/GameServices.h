#pragma once
#include "engine/DiagnosticLog.h"
#include "platform/Device.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/http/CurlHttpClient.h"
#include "scenes/CrossPromotionSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

// The outside services one run of the game uses: the settings store, the
// device, the ad network and the HTTP client, with the cross-promotion feed
// addresses the loading scene reads. They write to the runtime's log, so
// they are made after the runtime and must go before it; going, the ad
// network is stopped first (its thread hands work to the runtime's queue),
// then the HTTP client (requests still held by the runtime's sequences end
// failed and no longer reach it), then the device, then the store, which
// saves.
class GameServices {
public:
    // The store on `dataDir`, the headless device with a fixed seed and the
    // simulated ad network with the desktop's delays, on a manual clock that
    // FollowRealTime moves on.
    static std::unique_ptr<GameServices> Headless(const std::string& dataDir, engine::DiagnosticLog& log,
                                                  uint32_t seed = 1);
    // The simulated network as the desktop plays it: ads load after half a
    // second and a full-screen ad plays for three, on the given clock.
    static platform::SimulatedAdNetwork::Settings DesktopAds(platform::AdTimeSource timeSource);

    // Without an HTTP client the cross-promotion manager says once per feed
    // that it has none, and shows no ad.
    GameServices(std::unique_ptr<platform::SqliteSettingsStore> store, std::unique_ptr<platform::Device> device,
                 std::unique_ptr<platform::AdSdk> adNetwork, std::unique_ptr<platform::CurlHttpClient> http = nullptr);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Provides every service, the HTTP client with its frame poll.
    void ProvideTo(engine::Runtime& runtime);
    // For a network on the manual clock (headless): at the start of every
    // frame, before the main-thread queue is drained, the network's clock is
    // moved to the runtime's real time and the frame waits until the worker
    // has run what came due. An ad event so lands on the same frame every
    // run, as many real seconds after its cause as at the window. Takes the
    // runtime's input hook, which only the window's front end uses otherwise.
    void FollowRealTime(engine::Runtime& runtime);
    // Takes them back, so nothing the runtime still runs reaches them.
    void WithdrawFrom(engine::Runtime& runtime);

    platform::SqliteSettingsStore& Store() { return *store_; }
    platform::Device& Device() { return *device_; }
    platform::AdSdk& AdNetwork() { return *adNetwork_; }
    // Null when the services were made without one.
    platform::CurlHttpClient* Http() { return http_.get(); }
    // Set before the first scene loads: the loading scene reads it then.
    scenes::CrossPromotionSettings& CrossPromotion() { return crossPromotion_; }

private:
    // Torn down in the destructor in the order the class comment gives.
    std::unique_ptr<platform::SqliteSettingsStore> store_;
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<platform::AdSdk> adNetwork_;
    std::unique_ptr<platform::CurlHttpClient> http_;
    scenes::CrossPromotionSettings crossPromotion_;
    engine::Runtime* polled_ = nullptr;   // whose frames poll the HTTP client
    engine::Runtime* followed_ = nullptr; // whose input hook moves the ad clock
};

} // namespace app
