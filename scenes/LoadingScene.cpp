#include "scenes/LoadingScene.h"

#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/CrossPromotionManager.h"
#include "game/audio/SoundManager.h"
#include "game/menu/ActionManager.h"
#include "game/menu/Loading.h"
#include "game/state/GameManager.h"
#include "scenes/CrossPromotionSettings.h"
#include "scenes/SoundBank.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

engine::SceneObject& FullScreenPanel(engine::SceneObject& parent, const std::string& name, const std::string& label)
{
    engine::SceneObject& panel = parent.CreateChild(name);
    panel.AddComponent<engine::RectTransform>().Stretch();
    panel.AddComponent<engine::Image>().Color = engine::Vec4(0.05f, 0.07f, 0.1f, 0.85f);
    engine::SceneObject& caption = panel.CreateChild("Text");
    caption.AddComponent<engine::RectTransform>().Stretch();
    auto& text = caption.AddComponent<engine::Text>();
    text.Value = label;
    text.FontSize = 40.0f;
    text.IsBold = true;
    return panel;
}

// Shown while an ad may be on its way, mostly over a pause or result card:
// the screen is dimmed a little and kept from taps, and the notice sits on
// a plate under the card (which spans 150 to 570 of the 720 units), above
// the bottom banner, so the card's buttons stay in sight.
engine::SceneObject& AdNoticePanel(engine::SceneObject& parent)
{
    engine::SceneObject& panel = parent.CreateChild("AdMayAppearPanel");
    panel.AddComponent<engine::RectTransform>().Stretch();
    panel.AddComponent<engine::Image>().Color = engine::Vec4(0.0f, 0.0f, 0.0f, 0.25f);
    engine::SceneObject& plate = scenes::UiKit::Panel(panel, "Plate", scenes::UiKit::Bottom, {0, -76}, {420, 56}, engine::Vec4(0.05f, 0.07f, 0.1f, 0.9f));
    scenes::UiKit::Label(plate, "Text", "Ad may appear", scenes::UiKit::Centre, {0, 0}, {400, 50}, 32.0f, {1, 1, 1, 1}, true);
    return panel;
}

void AddGameManager(engine::Runtime& rt) { rt.CreateObject("GameManager").AddComponent<GameManager>(); }

void AddSoundManager(engine::Runtime& rt)
{
    engine::SceneObject& object = rt.CreateObject("SoundManager");
    // The manager comes first on its object: a copy brought by a later load
    // removes its object before its music source gets the chance to start.
    auto& sound = object.AddComponent<SoundManager>();
    // The first source of the object carries the one-shot effects, so they do
    // not follow the music's volume.
    object.AddComponent<engine::AudioSource>();

    auto& music = object.CreateChild("BackgroundMusic")
                      .AddComponent<engine::AudioSource>(SoundBank::Music(), true, true, 0.5f);
    auto& beep = object.CreateChild("ReverseBeep").AddComponent<engine::AudioSource>(SoundBank::ReverseBeep(), true);
    sound.backgroundLoop = engine::WeakRef<engine::AudioSource>::From(&music);
    sound.BeepSound = engine::WeakRef<engine::AudioSource>::From(&beep);

    sound.buttonClick = SoundBank::ButtonClick();
    sound.BusDoorOpen = SoundBank::BusDoorOpen();
    sound.PickPassTerrainAudio = SoundBank::PickPassTerrain();
    sound.PickPassCityAudio = SoundBank::PickPassCity();
    sound.DropPassTerrainAudio = SoundBank::DropPassTerrain();
    sound.DropPassCityAudio = SoundBank::DropPassCity();
    sound.failure = SoundBank::Failure();
    sound.success = SoundBank::Success();
}

void AddAdsManager(engine::Runtime& rt)
{
    engine::SceneObject& object = rt.CreateObject("AdsManager");
    auto& ads = object.AddComponent<AdsManager>();

    BannerClass bottom;
    bottom.Name = "Bottom Banner";
    bottom.Id = "bus-sim-banner-bottom";
    bottom.Banner_Sample_Position = BannerSamplePositions::BottomCentre;
    bottom.UseBannerSampleSize = true;
    bottom.Banner_Sample_Sizes = BannerSampleSizes::StandardBanner320x50_Phone_Tablets;
    BannerClass top;
    top.Name = "Top Adaptive Banner";
    top.Id = "bus-sim-banner-top";
    top.Banner_Sample_Position = BannerSamplePositions::TopCentre;
    top.UseBannerSampleSize = true;
    top.Banner_Sample_Sizes = BannerSampleSizes::AdaptiveBannerFullWidth;
    ads.BannerHandler = {bottom, top};
    ads.InterstitialAdId = "bus-sim-interstitial";
    ads.RewardedVideoId = "bus-sim-rewarded-coins";

    // The panel is used from every scene, so it lives under the manager's
    // own object and survives with it.
    engine::SceneObject& canvasObject = object.CreateChild("AdsCanvas");
    auto& adsCanvas = canvasObject.AddComponent<engine::Canvas>();
    adsCanvas.SortOrder = 100;
    // The whole 1280x720 layout on every screen, as the play and menu canvases.
    adsCanvas.Match = engine::CanvasMatchMode::Expand;
    engine::SceneObject& panel = AdNoticePanel(canvasObject);
    panel.SetActive(false);
    ads.AdMayAppearPanel = panel.Weak();
}

// The feed addresses come from the app (bus-sim --icon-feed, --popup-feed);
// a run that gives none still has the manager, whose feeds then fail.
void AddCrossPromotionManager(engine::Runtime& rt)
{
    auto& manager = rt.CreateObject("CrossPromotionManager").AddComponent<CrossPromotionManager>();
    if (const auto* settings = rt.Service<scenes::CrossPromotionSettings>()) {
        manager.IconAdXmlFileLink = settings->IconAdXmlFileLink;
        manager.PopUpAdXmlFileLink = settings->PopUpAdXmlFileLink;
    }
}

// The splash: the game's name, a turning ring of progress and a line on
// how to play over the loading panel, and the loading controller, which
// shows the panel, brings up the banner and moves on to the menu.
void AddLoadingController(engine::SceneObject& canvasObject)
{
    canvasObject.GetComponent<engine::Canvas>()->Match = engine::CanvasMatchMode::Expand;
    canvasObject.AddComponent<engine::RectTransform>().Stretch();
    engine::SceneObject& panel = *canvasObject.FindChild("LoadingPanel");
    panel.GetComponent<engine::Image>()->Color = scenes::UiKit::Rgb(0x0d1621);
    // The caption gives way to the title and the progress ring.
    panel.FindChild("Text")->SetActive(false);
    scenes::UiKit::Label(panel, "Title", "BUS SIMULATOR", scenes::UiKit::Centre, {0, -110}, {800, 90}, 64.0f, scenes::UiKit::Rgb(0xf2a531), true);
    scenes::UiKit::Label(panel, "Subtitle", "drive - pick up - deliver", scenes::UiKit::Centre, {0, -50}, {800, 36}, 26.0f, {0.78f, 0.84f, 0.9f, 1});
    engine::SceneObject& spinner = scenes::UiKit::Panel(panel, "Spinner", scenes::UiKit::Centre, {0, 60}, {90, 90}, scenes::UiKit::Rgb(0xf2a531), "ring");
    auto& ring = *spinner.GetComponent<engine::Image>();
    ring.IsRaycastTarget = false;
    ring.FillMethod = engine::ImageFillMethod::Radial360;
    ring.SetFillAmount(0.7f);
    spinner.AddComponent<ActionManager>().actionType = ActionType::ROTATE3602D;
    scenes::UiKit::Label(panel, "Progress", "LOADING...", scenes::UiKit::Centre, {0, 136}, {400, 36}, 24.0f, {1, 1, 1, 1}, true)
        .Owner().AddComponent<ActionManager>().actionType = ActionType::SCALE;
    canvasObject.AddComponent<Loading>().LoadingPanel = &panel;
}

void AddLoadingPanel(engine::Runtime& rt)
{
    engine::SceneObject& canvasObject = rt.CreateObject("LoadingCanvas");
    canvasObject.AddComponent<engine::Canvas>();
    FullScreenPanel(canvasObject, "LoadingPanel", "Loading...").SetActive(false);
    AddLoadingController(canvasObject);
}

} // namespace

void BuildLoadingScene(engine::Runtime& rt)
{
    AddGameManager(rt);
    AddSoundManager(rt);
    AddAdsManager(rt);
    AddCrossPromotionManager(rt);
    AddLoadingPanel(rt);
}

} // namespace game
