#pragma once
#include "game/ads/BannerSamplePositions.h"
#include "game/ads/BannerSampleSizes.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/BannerView.h"

#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

// One configurable banner slot of the ads manager. A slot is created (loaded
// and hidden) once; after DestroyBanner the handle stays, so a destroyed
// slot is never made again in the same process.
class BannerClass {
public:
    std::string Name;
    std::string Id;
    BannerSamplePositions Banner_Sample_Position = BannerSamplePositions::TopCentre;
    bool UseBannerSampleSize = false;
    BannerSampleSizes Banner_Sample_Sizes = BannerSampleSizes::StandardBanner320x50_Phone_Tablets;
    int BannerWidth = 0;
    int BannerHeight = 0;

    // The ad network and the consent value are the runtime's services; without
    // a network nothing is created.
    void InitBanner(engine::Runtime& runtime);
    void ShowBanner(engine::Runtime& runtime);
    void HideBanner();
    void DestroyBanner();

private:
    platform::AdSize BannerSize(engine::Runtime& runtime) const;
    platform::AdPosition BannerPosition() const;
    platform::AdRequest CreateBannerRequest(engine::Runtime& runtime) const;

    std::shared_ptr<platform::BannerView> SdkBanner;
};

} // namespace game
