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
    if (AdImage) {
        imageAlpha_ = AdImage->Color.a;
        imageCatchesPointers_ = AdImage->IsRaycastTarget;
    }
    SetComponentsEnabled(false);
}

void CPIconAd::OnFirstFrame() { StartRoutine(CheckForIconAdCo()); }

engine::Routine CPIconAd::CheckForIconAdCo()
{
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
    if (AdImage && adPicture_)
        AdImage->SetPicture(adPicture_->Name);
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
    return Owner().IsActiveInHierarchy() && AdImage && AdImage->Color.a > 0.0f && AdButton && AdButton->CanBePressed();
}

void CPIconAd::SetComponentsEnabled(bool enabled)
{
    // The interface toolkit has no switch for a component of its own: a
    // disabled image is drawn fully transparent and lets pointers through,
    // a disabled button cannot be pressed.
    if (AdButton)
        AdButton->SetInteractable(enabled);
    if (AdImage) {
        AdImage->Color.a = enabled ? imageAlpha_ : 0.0f;
        AdImage->IsRaycastTarget = enabled && imageCatchesPointers_;
    }
}

} // namespace game
