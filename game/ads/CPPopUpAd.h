#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>

namespace game {

// The full-screen cross-promotion pop-up. It prepares its picture as soon as
// the pop-up ad is ready (IsAdLoaded) but opens only when the main menu asks.
// It may count down before its close control appears; a tap on the picture
// opens the promoted game's store page at any time.
class CPPopUpAd : public engine::Behaviour {
public:
    engine::Image* BgImage = nullptr;
    engine::SceneObject* AdHolder = nullptr;
    engine::Image* AdImage = nullptr;

private:
    std::string AdStoreLink;

public:
    bool IsWaitForCountDownToCloseAd = false;
    // Seconds of countdown; the countdown uses it up, so a second opening of
    // the same pop-up can be closed at once.
    float CountDownTime = 3.0f;
    engine::SceneObject* CloseIcon = nullptr;
    // An object with a text component.
    engine::SceneObject* CountDownText = nullptr;

private:
    bool IsClickableNow = false;

public:
    bool IsAdLoaded = false;

    // Opens the pop-up, with or without a countdown. Does not look at
    // IsAdLoaded: the main menu does.
    void OpenPopUpAd();
    void OnAdClick();
    // Closes the pop-up once closing is allowed; nothing before.
    void OnAdClose();

    void OnCreate() override;
    void OnFirstFrame() override;

    bool IsClosable() const { return IsClickableNow; }
    // The picture on AdImage, once loaded; null before.
    const std::shared_ptr<engine::Texture>& GetAdPicture() const { return adPicture_; }
    // The background is seen and the holder shown.
    bool IsOpen() const;

private:
    engine::Routine CheckForPopUpAdCo();
    engine::Routine CountDownCo();
    void SetBgImageEnabled(bool enabled);
    void ShowCloseControl();
    static void SetShown(engine::SceneObject* object, bool shown);

    std::shared_ptr<engine::Texture> adPicture_;
};

} // namespace game
