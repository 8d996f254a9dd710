#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>

namespace game {

// The cross-promotion icon: a small tappable picture on an object that also
// carries a button and an image. Hidden and untappable until the icon ad is
// ready, then it shows the ad's picture; a tap opens the promoted game's
// store page and removes the icon until its scene is loaded again.
class CPIconAd : public engine::Behaviour {
private:
    engine::Button* AdButton = nullptr;
    engine::Image* AdImage = nullptr;
    std::string AdStoreLink;

public:
    void OnAdClick();

    void OnCreate() override;
    void OnFirstFrame() override;

    // The picture on the image, once shown; null before.
    const std::shared_ptr<engine::Texture>& GetAdPicture() const { return adPicture_; }
    // Seen and tappable.
    bool IsShown() const;

private:
    engine::Routine CheckForIconAdCo();
    void SetComponentsEnabled(bool enabled);

    std::shared_ptr<engine::Texture> adPicture_;
};

} // namespace game
