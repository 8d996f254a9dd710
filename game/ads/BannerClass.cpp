/*
 * Turns one slot's settings into a banner view and controls its visibility. Creation works out the
 * size, the position and the request, then loads an ad and hides the view, so the banner stays out
 * of sight until ShowBanner runs. ShowBanner creates the view on demand, while HideBanner and
 * DestroyBanner act only on one that already exists. The calls share SdkBanner, and null there
 * means that no view has been created.
 */
#include "game/ads/BannerClass.h"

#include "engine/Runtime.h"
#include "game/ads/AdRequestRule.h"
#include "platform/SettingsStore.h"
#include "platform/ads/AdSdk.h"

namespace game {

void BannerClass::InitBanner(engine::Runtime& runtime)
{
    auto* sdk = runtime.Service<platform::AdSdk>();
    if (!sdk)
        return;
    SdkBanner = sdk->CreateBannerView(Id, BannerSize(runtime), BannerPosition());
    if (!SdkBanner)
        return;
    SdkBanner->LoadAd(CreateBannerRequest(runtime));
    SdkBanner->Hide();
}

void BannerClass::ShowBanner(engine::Runtime& runtime)
{
    if (!SdkBanner)
        InitBanner(runtime);
    // Tested again because InitBanner leaves the handle null when there is no ad service or it
    // returns no view. Nothing is shown then, and the next ShowBanner tries the creation again.
    if (SdkBanner)
        SdkBanner->Show();
}

void BannerClass::HideBanner()
{
    if (SdkBanner)
        SdkBanner->Hide();
}

void BannerClass::DestroyBanner()
{
    if (SdkBanner)
        SdkBanner->Destroy();
}

platform::AdSize BannerClass::BannerSize(engine::Runtime& runtime) const
{
    // The preset counts only when the flag is set. With the flag off, a width of 300 and a height
    // of 60 give 300 by 60, whatever preset is selected.
    if (!UseBannerSampleSize)
        return platform::AdSize{BannerWidth, BannerHeight, false};
    switch (Banner_Sample_Sizes) {
    case BannerSampleSizes::StandardBanner320x50_Phone_Tablets:
        return platform::AdSize::Banner;
    case BannerSampleSizes::LargeBanner320x100_Phone_Tablets:
        return platform::AdSize::LargeBanner;
    case BannerSampleSizes::MediumRectangle300x250_Phone_Tablets:
        return platform::AdSize::MediumRectangle;
    case BannerSampleSizes::AdaptiveBannerFullWidth:
        if (auto* sdk = runtime.Service<platform::AdSdk>())
            return sdk->AdaptiveBannerSizeForCurrentOrientation(platform::AdSize::FullWidth);
        // The full-width size has to be asked of the ad service, so without one this case drops to
        // the standard banner below.
        break;
    }
    // An unknown preset gets the standard banner.
    return platform::AdSize::Banner;
}

platform::AdPosition BannerClass::BannerPosition() const
{
    // By meaning, not by number: the network orders its placements its own way.
    switch (Banner_Sample_Position) {
    case BannerSamplePositions::TopCentre:
        return platform::AdPosition::Top;
    case BannerSamplePositions::TopRight:
        return platform::AdPosition::TopRight;
    case BannerSamplePositions::TopLeft:
        return platform::AdPosition::TopLeft;
    case BannerSamplePositions::BottomCentre:
        return platform::AdPosition::Bottom;
    case BannerSamplePositions::BottomRight:
        return platform::AdPosition::BottomRight;
    case BannerSamplePositions::BottomLeft:
        return platform::AdPosition::BottomLeft;
    case BannerSamplePositions::ScreenCentre:
        return platform::AdPosition::Center;
    }
    return platform::AdPosition::Center;
}

platform::AdRequest BannerClass::CreateBannerRequest(engine::Runtime& runtime) const
{
    auto* store = runtime.Service<platform::SettingsStore>();
    return AdRequestRule::Build(store ? store->GetString("Gdpr") : std::string());
}

} // namespace game
