#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/WeakRef.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace game {

// Fetches the two cross-promotion feeds once per process (one for the icon
// ad, one for the pop-up ad), picks one entry of each at random, keeps its
// store link and downloads its picture. An ad is ready once its picture has
// arrived; the views poll the ready flags and only then read the picture and
// the link. The two feeds are independent, and nothing is retried: a feed
// that fails leaves its ad hidden for the rest of the process, with one log
// line saying why. One per process, kept across scene loads.
class CrossPromotionManager : public engine::Behaviour {
public:
    std::string IconAdXmlFileLink;

private:
    bool IsIconAdReadyToDisplay = false;
    std::shared_ptr<engine::Texture> IconAdTexture;
    std::string IconAdStoreLink;

public:
    std::string PopUpAdXmlFileLink;

private:
    bool IsPopUpAdReadyToDisplay = false;
    std::shared_ptr<engine::Texture> PopUpAdTexture;
    std::string PopUpAdStoreLink;

    static engine::WeakRef<CrossPromotionManager> instance;

public:
    // The one instance; when there is none, a bare one is made on a new object
    // "CrossPromotionManager". It has no feed addresses, so both its feeds
    // fail. Null only without a runtime.
    static CrossPromotionManager* Instance();

    bool IsIconAdReady() const { return IsIconAdReadyToDisplay; }
    const std::shared_ptr<engine::Texture>& GetIconAdImage() const { return IconAdTexture; }
    const std::string& GetIconAdStoreLink() const { return IconAdStoreLink; }
    bool IsPopUpAdReady() const { return IsPopUpAdReadyToDisplay; }
    const std::shared_ptr<engine::Texture>& GetPopUpAdImage() const { return PopUpAdTexture; }
    const std::string& GetPopUpAdStoreLink() const { return PopUpAdStoreLink; }

    void OnCreate() override;

private:
    enum class AdKind { Icon, PopUp };

    engine::Routine LoadIconAdXmlCo();
    engine::Routine LoadPopUpAdXmlCo();
    engine::Routine DownloadIconAdImageCo(std::string iconadimagelink);
    engine::Routine DownloadPopUpAdImageCo(std::string fullscreenadimagelink);
    // The twins above share these bodies; `kind` picks the fields.
    engine::Routine LoadAdXmlCo(AdKind kind);
    engine::Routine DownloadAdImageCo(AdKind kind, std::string imageLink);
    int PickEntry(int count);
    void Log(const std::string& line);
};

} // namespace game
