/*
 * Runs two separate download chains, one per ad kind, each going from feed text to a chosen entry
 * and on to its picture. OnCreate records the instance and starts both. The feed routine saves the
 * store link and starts the picture routine, which raises the ready flag as its last step. A
 * failed step logs one line and ends that chain with its flag still false. AdKind selects the
 * fields a chain writes, so neither disturbs the other.
 */
#include "game/ads/CrossPromotionManager.h"

#include "engine/Runtime.h"
#include "platform/Device.h"
#include "platform/http/HttpClient.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>

namespace game {

engine::WeakRef<CrossPromotionManager> CrossPromotionManager::instance;

CrossPromotionManager* CrossPromotionManager::Instance()
{
    if (CrossPromotionManager* recorded = instance.Get())
        return recorded;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt)
        return nullptr;
    CrossPromotionManager& bare = rt->CreateObject("CrossPromotionManager").AddComponent<CrossPromotionManager>();
    // If OnCreate has run by the time AddComponent returns, the new manager is already recorded
    // and is returned here. Otherwise the fresh component is handed back directly.
    if (CrossPromotionManager* recorded = instance.Get())
        return recorded;
    return &bare;
}

void CrossPromotionManager::OnCreate()
{
    // A second manager, such as one in a scene that is loaded again, removes its own object and
    // returns before starting any download. The first one therefore keeps its results and the
    // feeds are not fetched twice.
    if (CrossPromotionManager* existing = instance.Get(); existing && existing != this) {
        GetRuntime().Destroy(Owner());
        return;
    }
    instance = engine::WeakRef<CrossPromotionManager>::From(this);
    // Without this the object would go with its scene, taking the finished ads and the running
    // downloads along.
    GetRuntime().KeepAcrossLoads(Owner());
    StartRoutine(LoadIconAdXmlCo());
    StartRoutine(LoadPopUpAdXmlCo());
}

engine::Routine CrossPromotionManager::LoadIconAdXmlCo() { return LoadAdXmlCo(AdKind::Icon); }

engine::Routine CrossPromotionManager::LoadPopUpAdXmlCo() { return LoadAdXmlCo(AdKind::PopUp); }

engine::Routine CrossPromotionManager::DownloadIconAdImageCo(std::string iconadimagelink)
{
    return DownloadAdImageCo(AdKind::Icon, std::move(iconadimagelink));
}

engine::Routine CrossPromotionManager::DownloadPopUpAdImageCo(std::string fullscreenadimagelink)
{
    return DownloadAdImageCo(AdKind::PopUp, std::move(fullscreenadimagelink));
}

engine::Routine CrossPromotionManager::LoadAdXmlCo(AdKind kind)
{
    const bool isIcon = kind == AdKind::Icon;
    platform::HttpClient* client = GetRuntime().Service<platform::HttpClient>();
    if (!client) {
        Log(std::string("CrossPromotionManager: no HTTP client, no ") + (isIcon ? "icon" : "pop-up") + " ad this session");
        co_return;
    }
    // The request lives in this sequence: if the sequence goes with its
    // behaviour, the download is cancelled and freed with it.
    std::unique_ptr<platform::HttpRequest> request = client->GetText(isIcon ? IconAdXmlFileLink : PopUpAdXmlFileLink);
    // The lambda holds a plain pointer, which stays valid because the owning request is a local of
    // this suspended routine.
    co_await engine::WaitUntil([r = request.get()] { return r->IsDone(); });

    if (request->IsFailed()) {
        Log(request->ErrorText());
        co_return;
    }
    if (request->Text().empty()) {
        Log("Xml Is Empty");
        co_return;
    }
    platform::XmlDocument document;
    if (!document.Parse(request->Text())) {
        Log(document.ErrorText());
        co_return;
    }
    const std::vector<platform::XmlElement> ads = document.ElementsNamed("ad");
    if (ads.empty()) {
        Log(isIcon ? "Cross Promotion Icon Ad Xml File Found But No Ad Node Found"
                   : "Cross Promotion Full Screen Ad Xml File Found But No Ad Node Found");
        co_return;
    }
    const platform::XmlElement& entry = ads[static_cast<size_t>(PickEntry(static_cast<int>(ads.size())))];
    const platform::XmlElement storeLink = entry.FirstChild("adstorelink");
    const platform::XmlElement imageLink = entry.FirstChild("adimagelink");
    // Both children are required. If both are absent, the log line names only adstorelink, since
    // that one is tested first.
    if (!storeLink.IsValid() || !imageLink.IsValid()) {
        Log(std::string("Cross Promotion ") + (isIcon ? "Icon" : "Full Screen") + " Ad Node Has No " +
            (storeLink.IsValid() ? "adimagelink" : "adstorelink") + " Node");
        co_return;
    }
    // Exactly as sent, white space and all; the device judges the link when
    // it is opened.
    (isIcon ? IconAdStoreLink : PopUpAdStoreLink) = storeLink.Text();
    // The picture routine starts only after the store link is saved, so the link is in place
    // before the ready flag can be raised.
    if (isIcon)
        StartRoutine(DownloadIconAdImageCo(imageLink.Text()));
    else
        StartRoutine(DownloadPopUpAdImageCo(imageLink.Text()));
}

// Taking the link by value gives this routine its own copy, independent of the feed document,
// which is freed when the feed routine ends.
engine::Routine CrossPromotionManager::DownloadAdImageCo(AdKind kind, std::string imageLink)
{
    const bool isIcon = kind == AdKind::Icon;
    platform::HttpClient* client = GetRuntime().Service<platform::HttpClient>();
    if (!client) {
        Log(std::string("CrossPromotionManager: no HTTP client, no ") + (isIcon ? "icon" : "pop-up") + " ad this session");
        co_return;
    }
    std::unique_ptr<platform::HttpRequest> request = client->GetPicture(imageLink);
    co_await engine::WaitUntil([r = request.get()] { return r->IsDone(); });

    if (request->IsFailed()) {
        Log(request->ErrorText());
        co_return;
    }
    // A reference, so the assignment below writes the manager's own field. A null picture is
    // stored as well, but the routine then stops before the ready flag.
    std::shared_ptr<engine::Texture>& texture = isIcon ? IconAdTexture : PopUpAdTexture;
    texture = request->Picture();
    if (!texture) {
        Log("Texture Not Found");
        co_return;
    }
    texture->Name = isIcon ? "CrossPromotionIconAd" : "CrossPromotionPopUpAd";
    (isIcon ? IsIconAdReadyToDisplay : IsPopUpAdReadyToDisplay) = true;
}

// Returns an index from 0 to count - 1. With three entries, a device value of 3 would be brought
// down to 2. The count must be at least 1, because clamping needs an upper bound no lower than 0;
// LoadAdXmlCo ensures this by leaving early on an empty list.
int CrossPromotionManager::PickEntry(int count)
{
    platform::Device* device = GetRuntime().Service<platform::Device>();
    if (!device) {
        Log("CrossPromotionManager: no device, taking the first ad");
        return 0;
    }
    // Kept inside the list whatever the device returns.
    return std::clamp(device->RandomRange(0, count), 0, count - 1);
}

void CrossPromotionManager::Log(const std::string& line) { GetRuntime().Log().Write(line); }

} // namespace game
