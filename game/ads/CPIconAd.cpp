/*
 * Keeps a button and an image disabled until the cross-promotion manager reports an icon ad, then
 * takes over its link and picture and enables both. OnCreate finds the two components, the first
 * frame starts the waiting routine, and a click opens the link and deactivates the whole object.
 */
#include "game/ads/CPIconAd.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/ads/CrossPromotionManager.h"
#include "platform/Device.h"

namespace game {

void CPIconAd::OnCreate()
{
    AdButton = Owner().GetComponent<engine::Button>();
    AdImage = Owner().GetComponent<engine::Image>();
    SetComponentsEnabled(false);
}

void CPIconAd::OnFirstFrame() { StartRoutine(CheckForIconAdCo()); }

engine::Routine CPIconAd::CheckForIconAdCo()
{
    // A missing manager counts as not ready, which is why the lines after the wait use it without
    // a null test.
    auto isReady = [] {
        CrossPromotionManager* manager = CrossPromotionManager::Instance();
        return manager && manager->IsIconAdReady();
    };
    // An ad that was ready before this scene shows in its first frame.
    if (!isReady())
        co_await engine::WaitUntil(isReady);
    CrossPromotionManager* manager = CrossPromotionManager::Instance();
    AdStoreLink = manager->GetIconAdStoreLink();
    // The whole downloaded picture becomes the image's picture.
    adPicture_ = manager->GetIconAdImage();
    if (AdImage)
        AdImage->SetTexture(adPicture_);
    // Enabled last, so a press cannot come before the link is stored.
    SetComponentsEnabled(true);
}

void CPIconAd::OnAdClick()
{
    if (platform::Device* device = GetRuntime().Service<platform::Device>())
        device->OpenUrl(AdStoreLink);
    Owner().SetActive(false);
}

bool CPIconAd::IsShown() const
{
    return Owner().IsActiveInHierarchy() && AdImage && AdImage->IsEnabled() && AdButton && AdButton->CanBePressed();
}

void CPIconAd::SetComponentsEnabled(bool enabled)
{
    if (AdButton)
        AdButton->SetEnabled(enabled);
    if (AdImage)
        AdImage->SetEnabled(enabled);
}

} // namespace game
