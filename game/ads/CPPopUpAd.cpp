/*
 * Prepares a pop-up ad in the background and handles its opening, countdown and closing. The
 * routine started in the first frame stores the link and picture, then raises IsAdLoaded; opening
 * is a separate call from outside. OpenPopUpAd either starts the countdown or allows closing at
 * once. OnAdClose obeys IsClickableNow, while OnAdClick hides the pop-up regardless of it.
 */
#include "game/ads/CPPopUpAd.h"

#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/CrossPromotionManager.h"
#include "platform/Device.h"

#include <charconv>

namespace game {

namespace {

// The shortest text that reads back as the same number: 3 as "3", 2.5 as "2.5".
std::string NumberText(float value)
{
    // The shortest form of a float fits well within 32 characters, so the error code is not
    // examined. to_chars writes no terminator, hence the string is built from the start and end
    // pointers.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

void CPPopUpAd::OnCreate()
{
    SetBgImageEnabled(false);
    SetShown(AdHolder, false);
}

void CPPopUpAd::OnFirstFrame() { StartRoutine(CheckForPopUpAdCo()); }

engine::Routine CPPopUpAd::CheckForPopUpAdCo()
{
    auto isReady = [] {
        CrossPromotionManager* manager = CrossPromotionManager::Instance();
        return manager && manager->IsPopUpAdReady();
    };
    // An ad that was ready before this scene is loaded in its first frame.
    if (!isReady())
        co_await engine::WaitUntil(isReady);
    CrossPromotionManager* manager = CrossPromotionManager::Instance();
    AdStoreLink = manager->GetPopUpAdStoreLink();
    // The whole downloaded picture becomes the image's picture.
    adPicture_ = manager->GetPopUpAdImage();
    if (AdImage)
        AdImage->SetTexture(adPicture_);
    // Set last, so whoever sees the flag finds the link and picture already in place.
    IsAdLoaded = true;
}

void CPPopUpAd::OpenPopUpAd()
{
    if (IsWaitForCountDownToCloseAd) {
        StartRoutine(CountDownCo());
    } else {
        ShowCloseControl();
    }
    SetBgImageEnabled(true);
    SetShown(AdHolder, true);
}

engine::Routine CPPopUpAd::CountDownCo()
{
    SetShown(CloseIcon, false);
    SetShown(CountDownText, true);
    engine::Text* label = CountDownText ? CountDownText->GetComponent<engine::Text>() : nullptr;
    // Starting from 3, the label reads 3, 2, 1 with a one-second wait after each, and then closing
    // is allowed. A start of 2.5 shows 2.5, 1.5 and 0.5, which also takes three waits. Zero or
    // less skips the loop.
    while (CountDownTime > 0.0f) {
        if (label)
            label->SetText(NumberText(CountDownTime));
        CountDownTime -= 1.0f;
        co_await engine::WaitRealSeconds(1.0);
    }
    ShowCloseControl();
}

void CPPopUpAd::OnAdClick()
{
    if (platform::Device* device = GetRuntime().Service<platform::Device>())
        device->OpenUrl(AdStoreLink);
    SetBgImageEnabled(false);
    SetShown(AdHolder, false);
}

void CPPopUpAd::OnAdClose()
{
    if (!IsClickableNow)
        return;
    SetBgImageEnabled(false);
    SetShown(AdHolder, false);
}

bool CPPopUpAd::IsOpen() const
{
    return BgImage && BgImage->IsEnabled() && AdHolder && AdHolder->IsActiveSelf();
}

void CPPopUpAd::ShowCloseControl()
{
    // Nothing in this class clears the flag again, so closing stays allowed on later openings.
    IsClickableNow = true;
    SetShown(CloseIcon, true);
    SetShown(CountDownText, false);
}

void CPPopUpAd::SetBgImageEnabled(bool enabled)
{
    if (BgImage)
        BgImage->SetEnabled(enabled);
}

void CPPopUpAd::SetShown(engine::SceneObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace game
