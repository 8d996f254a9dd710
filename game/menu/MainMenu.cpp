/*
 * Drives the menu from its panels down to the loading of the play scene. Button handlers swap
 * panels and write the choices to the game manager, the vehicle settings or the settings store,
 * which is how they reach later scenes. The showroom keeps its own index and copies the matching
 * bus to the game manager, so the index must be moved first, the bus selected next and the stand
 * redrawn last. Ads and notices run as routines beside the handlers. Most steps tolerate a missing
 * manager or scene object by doing nothing.
 */
#include "game/menu/MainMenu.h"

#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/CPPopUpAd.h"
#include "game/audio/SoundManager.h"
#include "game/state/GameManager.h"
#include "game/state/GameUtils.h"
#include "platform/Device.h"
#include "vehicle/VehicleSettings.h"

#include <string>

namespace game {

engine::WeakRef<MainMenu> MainMenu::Instance;

namespace {

// Seconds a menu notice stays up, in real time.
constexpr double NoticeSeconds = 3.0;
// The stand is set up this long (game time) into the visit.
constexpr double ViewContentsDelaySeconds = 0.1;
// Loading sets the same volume before it opens this scene; change both together, or the music
// jumps when the menu appears.
constexpr float MenuMusicVolume = 0.5f;
// The stand shows the four buses of the catalogue.
constexpr int StandModels = 4;

// True once the ads manager lets the caller go on, or when there is none to wait for.
bool MayMoveOn()
{
    AdsManager* ads = AdsManager::Instance();
    return !ads || ads->MoveOnAfterAd();
}

} // namespace

// ---- creation and every frame ------------------------------------------------------

void MainMenu::OnCreate()
{
    // The stand is set up after a delay in game time, which a time scale left at 0 would never let
    // pass.
    GetRuntime().Clock().SetTimeScale(1.0);
    Instance = engine::WeakRef<MainMenu>::From(this);
    SetData();
    CheckControl();
    CheckSoundStatus();
    CheckLevelsStatus();
    if (SoundManager* sound = SoundManager::Instance())
        if (engine::AudioSource* music = sound->backgroundLoop.Get())
            music->SetVolume(MenuMusicVolume);
    // The flag is cleared as it is used, so the next ordinary visit opens on the main panel
    // instead of going to the showroom again.
    if (GameManager* gm = Manager(); gm && gm->IsNextLevelClick) {
        gm->IsNextLevelClick = false;
        StartRoutine(WaitForAd());
    }
}

void MainMenu::OnUpdate()
{
    GameManager* gm = Manager();
    // The flag is polled once a frame, so several changes within a frame cost one redraw of the
    // text.
    if (gm && gm->IsCurrencyUpdated) {
        ShowStoredCoins();
        gm->IsCurrencyUpdated = false;
    }
}

void MainMenu::SetData()
{
    if (GameManager* gm = Manager())
        SelectedBusIndex = gm->SelectedBusIndex;
    ShowStoredCoins();
    Invoke("SetViewContents", ViewContentsDelaySeconds, [this] { SetViewContents(); });
}

engine::Routine MainMenu::WaitForAd()
{
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
    // Without an ads manager this passes at once and only the one-second wait remains before the
    // showroom opens.
    co_await engine::WaitUntil(MayMoveOn);
    co_await engine::WaitRealSeconds(1.0);
    Show(MainMenuPanel, false);
    Show(BusSelectionPanel, true);
}

// ---- panel moves ---------------------------------------------------------------------

void MainMenu::OnMainMenuPlayClick()
{
    Show(MainMenuPanel, false);
    Show(BusSelectionPanel, true);
    Click();
}

void MainMenu::OnSettingsClick()
{
    Click();
    Show(SettingsPanel, true);
}

void MainMenu::OnExitClick()
{
    Click();
    GetRuntime().Log().Write("Exit");
    if (platform::Device* device = GetRuntime().Service<platform::Device>())
        device->Quit();
}

void MainMenu::OnBusSelectionPlayClick()
{
    Show(BusSelectionPanel, false);
    Show(ModeSelectionPanel, true);
    Click();
}

void MainMenu::OnBackClick(int b)
{
    switch (b) {
    case 0:
        Show(BusSelectionPanel, false);
        Show(MainMenuPanel, true);
        break;
    case 1:
        Show(ModeSelectionPanel, false);
        Show(BusSelectionPanel, true);
        break;
    case 2:
        // One back value serves all three level panels, so all are hidden rather than looking up
        // which mode is open.
        Show(GreenLevelsPanel, false);
        Show(SnowLevelsPanel, false);
        Show(CityLevelsPanel, false);
        Show(ModeSelectionPanel, true);
        break;
    case 3: Show(SettingsPanel, false); break;
    default: break;
    }
    Click();
}

// ---- settings --------------------------------------------------------------------------

void MainMenu::CheckControl()
{
    GameManager* gm = Manager();
    if (!gm)
        return;
    vehicle::VehicleSettings& settings = vehicle::VehicleSettings::Get(GetRuntime());
    // Any stored value other than 0 or 1 leaves the control scheme and both glows as they were.
    const int control = gm->GetPlayerControl();
    if (control == 1) {
        settings.MobileController = vehicle::MobileControlScheme::TouchButtons;
        Show(ArrowControlGlow, true);
        Show(SteeringControlGlow, false);
    } else if (control == 0) {
        settings.MobileController = vehicle::MobileControlScheme::SteeringWheel;
        Show(ArrowControlGlow, false);
        Show(SteeringControlGlow, true);
    }
}

void MainMenu::ChangeControl(int c)
{
    GameManager* gm = Manager();
    // Another button number, or no game manager, changes nothing and only makes the click sound.
    if (gm && (c == 0 || c == 1)) {
        vehicle::VehicleSettings& settings = vehicle::VehicleSettings::Get(GetRuntime());
        // The buttons are numbered the other way round from the stored value.
        const bool isArrows = c == 0;
        // The vehicle settings take the choice at once, while the value given to the game manager
        // below is what CheckControl reads on a later visit. Button 0, for example, sets
        // TouchButtons and passes on 1.
        settings.MobileController =
            isArrows ? vehicle::MobileControlScheme::TouchButtons : vehicle::MobileControlScheme::SteeringWheel;
        Show(ArrowControlGlow, isArrows);
        Show(SteeringControlGlow, !isArrows);
        gm->UpdatePlayerControls(isArrows ? 1 : 0);
    }
    Click();
}

void MainMenu::CheckSoundStatus()
{
    SoundManager* sound = SoundManager::Instance();
    if (!sound)
        return;
    // A status other than 0 or 1 leaves both glows as the scene set them.
    const int status = sound->GetSoundStatus();
    if (status == 1) {
        Show(SoundOnGlow, true);
        Show(SoundOffGlow, false);
    } else if (status == 0) {
        Show(SoundOnGlow, false);
        Show(SoundOffGlow, true);
    }
}

void MainMenu::ChangeSound(int s)
{
    SoundManager* sound = SoundManager::Instance();
    if (sound && (s == 0 || s == 1)) {
        const bool isOn = s == 1;
        Show(SoundOffGlow, !isOn);
        Show(SoundOnGlow, isOn);
        sound->UpdateSoundStatus(s);
    }
    // Last, after the new setting is applied: switching off is not heard.
    Click();
}

// ---- outside links ---------------------------------------------------------------------

void MainMenu::RateUs()
{
    Click();
    OpenUrl(RateUsUrl, "RateUs");
}

void MainMenu::MoreGames()
{
    Click();
    OpenUrl(MoreGamesUrl, "MoreGames");
}

void MainMenu::OnPrivacyClick()
{
    Click();
    OpenUrl(PrivacyPolicyUrl, "OnPrivacyClick");
}

void MainMenu::OpenUrl(const std::string& url, const char* what)
{
    // An empty address is logged under the handler's name and never reaches the device.
    if (url.empty()) {
        GetRuntime().Log().Write(std::string(what) + ": no address set");
        return;
    }
    if (platform::Device* device = GetRuntime().Service<platform::Device>())
        device->OpenUrl(url);
}

// ---- the coin offer and notices --------------------------------------------------------

void MainMenu::ShowRewardedAd()
{
    Click();
    // This only asks for the video; no coins are added here. CoinsRewarded and NoAdAvailable put
    // up the notices for the outcome.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideoAd();
}

void MainMenu::CoinsRewarded() { StartRoutine(ShowNotification(CoinsRewardedMsg)); }

void MainMenu::NoAdAvailable() { StartRoutine(ShowNotification(NoAdAvailableMsg)); }

engine::Routine MainMenu::ShowNotification(engine::SceneObject* Notification)
{
    // Only the notice is used after the wait, and only through a handle: the
    // sequence may belong to the ads manager and outlive this menu.
    engine::WeakRef<engine::SceneObject> shown =
        Notification ? Notification->Weak() : engine::WeakRef<engine::SceneObject>();
    if (engine::SceneObject* object = shown.Get())
        object->SetActive(true);
    co_await engine::WaitRealSeconds(NoticeSeconds);
    if (engine::SceneObject* object = shown.Get())
        object->SetActive(false);
}

// ---- modes and levels ------------------------------------------------------------------

void MainMenu::CheckLevelsStatus()
{
    GameManager* gm = Manager();
    if (!gm)
        return;
    UnlockLevelButtons(GreenLevelButton, gm->GreenLevelsDataList);
    UnlockLevelButtons(SnowLevelButton, gm->SnowLevelsDataList);
    UnlockLevelButtons(CityLevelButton, gm->CityLevelsDataList);
}

void MainMenu::UnlockLevelButtons(const std::vector<engine::SceneObject*>& buttons, const LevelList& levels)
{
    // A locked level keeps the look the scene gave it; nothing locks a button again.
    for (size_t i = 0; i < buttons.size() && i < levels.size(); ++i) {
        // The index runs only as far as the shorter of the two lists, and an empty button slot is
        // skipped without shifting the levels after it.
        if (levels[i]->IsLocked || !buttons[i])
            continue;
        Show(buttons[i]->FindChild("Lock"), false);
        if (auto* button = buttons[i]->GetComponent<engine::Button>())
            button->SetInteractable(true);
    }
}

void MainMenu::OnModeSelectionClick(int m)
{
    Click();
    Show(ModeSelectionPanel, false);
    GameManager* gm = Manager();
    if (gm && m >= 0 && m <= 2) {
        Show(m == 0 ? GreenLevelsPanel : m == 1 ? SnowLevelsPanel : CityLevelsPanel, true);
        // The three flags are written together, so exactly one is true after a valid choice and no
        // earlier mode stays set.
        gm->IsGreenMode = m == 0;
        gm->IsSnowMode = m == 1;
        gm->IsCityMode = m == 2;
    }
    // The pop-up opens at most once per menu visit. If it has not loaded yet the flag stays false,
    // so a later mode choice in the same visit can still open it.
    if (cppopUpAd && cppopUpAd->IsAdLoaded && !IsPopUpAdShown) {
        IsPopUpAdShown = true;
        cppopUpAd->OpenPopUpAd();
    }
    // Every mode, whichever was chosen: a level picked earlier is forgotten.
    GetMaxGreenLevelUnlockedIndex();
    GetMaxSnowLevelUnlockedIndex();
    GetMaxCityLevelUnlockedIndex();
}

void MainMenu::GetMaxGreenLevelUnlockedIndex()
{
    if (GameManager* gm = Manager())
        MaxGreenLevelUnlockedIndex = Preselect(GreenLevelButton, GreenLevelButtonGlow, gm->GreenLevelsDataList,
                                               gm->SelectedGreenLevel, "Green");
}

void MainMenu::GetMaxSnowLevelUnlockedIndex()
{
    if (GameManager* gm = Manager())
        MaxSnowLevelUnlockedIndex =
            Preselect(SnowLevelButton, SnowLevelButtonGlow, gm->SnowLevelsDataList, gm->SelectedSnowLevel, "Snow");
}

void MainMenu::GetMaxCityLevelUnlockedIndex()
{
    if (GameManager* gm = Manager())
        MaxCityLevelUnlockedIndex =
            Preselect(CityLevelButton, CityLevelButtonGlow, gm->CityLevelsDataList, gm->SelectedCityLevel, "City");
}

int MainMenu::Preselect(const std::vector<engine::SceneObject*>& buttons,
                        const std::vector<engine::SceneObject*>& glows, const LevelList& levels,
                        std::shared_ptr<LevelItem>& selected, const char* mode)
{
    // The last level of the unbroken run of unlocked levels from level 1; an
    // unlocked level beyond a locked one does not count.
    size_t i = 0;
    // With levels 1 to 3 unlocked, 4 locked and 5 unlocked, i stops at 3, the index becomes 2 and
    // level 3 is preselected.
    while (i < buttons.size() && i < levels.size() && !levels[i]->IsLocked)
        ++i;
    const int index = static_cast<int>(i) - 1;
    if (index < 0) {
        // Level 1 is never locked, so only a scene without level buttons gets
        // here; the selection is left as it was rather than emptied.
        GetRuntime().Log().Write(std::string(mode) + ": no unlocked level to preselect");
        LightOnly(glows, -1);
        return index;
    }
    LightOnly(glows, index);
    // The reference is the game manager's own selection for this mode, so this assignment is what
    // the play button later relies on if the player taps no level.
    selected = levels[static_cast<size_t>(index)];
    return index;
}

void MainMenu::OnGreenLevelButtonClick(int level)
{
    if (GameManager* gm = Manager())
        SelectLevel(level, GreenLevelButtonGlow, gm->GreenLevelsDataList, gm->SelectedGreenLevel, "Green");
    Click();
}

void MainMenu::OnSnowLevelButtonClick(int level)
{
    if (GameManager* gm = Manager())
        SelectLevel(level, SnowLevelButtonGlow, gm->SnowLevelsDataList, gm->SelectedSnowLevel, "Snow");
    Click();
}

void MainMenu::OnCityLevelButtonClick(int level)
{
    if (GameManager* gm = Manager())
        SelectLevel(level, CityLevelButtonGlow, gm->CityLevelsDataList, gm->SelectedCityLevel, "City");
    Click();
}

void MainMenu::SelectLevel(int level, const std::vector<engine::SceneObject*>& glows, const LevelList& levels,
                           std::shared_ptr<LevelItem>& selected, const char* mode)
{
    // The lock is not looked at: a locked level's button is not interactable.
    if (level < 1 || level > static_cast<int>(levels.size())) {
        GetRuntime().Log().Write(std::string(mode) + " level " + std::to_string(level) + " is not a level");
        return;
    }
    selected = levels[static_cast<size_t>(level - 1)];
    LightOnly(glows, level - 1);
}

void MainMenu::LightOnly(const std::vector<engine::SceneObject*>& glows, int index)
{
    // Clearing every glow first means callers need not know which was lit. An index of -1, or one
    // past the end, leaves them all dark.
    for (engine::SceneObject* glow : glows)
        Show(glow, false);
    if (index >= 0 && index < static_cast<int>(glows.size()))
        Show(glows[static_cast<size_t>(index)], true);
}

void MainMenu::OnLevelSelectionPlayButtonClick()
{
    Click();
    // Inside this class the name means the member routine below, not the controller class of the
    // loading scene.
    StartRoutine(Loading());
}

engine::Routine MainMenu::Loading()
{
    // The loading panel goes up before the level panels go down and stays up until the scene
    // changes, covering both the ad wait and the pauses.
    Show(LoadingPanel, true);
    Show(GreenLevelsPanel, false);
    Show(SnowLevelsPanel, false);
    Show(CityLevelsPanel, false);
    co_await engine::WaitRealSeconds(1.0);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
    // The two fixed waits add up to two real seconds, and the time until the ads manager lets the
    // caller go on comes on top.
    co_await engine::WaitUntil(MayMoveOn);
    co_await engine::WaitRealSeconds(1.0);
    GetRuntime().Scenes().Load("GamePlay");
}

// ---- the showroom ----------------------------------------------------------------------

void MainMenu::SetViewContents()
{
    GameManager* gm = Manager();
    if (!gm)
        return;
    // The index is read again because the stand is set up after a delay and the game manager holds
    // the stored choice.
    SelectedBusIndex = gm->SelectedBusIndex;
    // Must run before ShowBusOnStand, which takes the stats and the lock from the game manager's
    // selected bus but the model from the index.
    SelectBusOnStand();
    // HideBusOnStand hides just the current model, so the stand has to start with every model
    // hidden.
    for (int i = 0; i < StandModels; ++i)
        Show(BusModel(i), false);
    ShowBusOnStand();
}

void MainMenu::ShowBusOnStand()
{
    GameManager* gm = Manager();
    if (!gm || !gm->SelectedBus)
        return;
    const VehicleItem& bus = *gm->SelectedBus;
    Show(BusModel(SelectedBusIndex), true);
    // The stats are fill amounts as they stand; the brake bar shows the suspension.
    if (BusSpeedFillBar)
        BusSpeedFillBar->SetFillAmount(bus.Power);
    if (BusBrakeFillBar)
        BusBrakeFillBar->SetFillAmount(bus.Suspension);
    if (BusGripFillBar)
        BusGripFillBar->SetFillAmount(bus.Brakes);
    if (!bus.IsLocked) {
        Show(PlayButtonOnBusSelection, true);
        Show(LockPanel, false);
        // Every owned bus shown becomes the stored choice at once.
        gm->UpdateSelectedBusIndex(SelectedBusIndex);
    } else {
        // A locked bus can be looked at but not played. It is not passed on as the stored choice,
        // which stays at the last owned bus shown.
        Show(PlayButtonOnBusSelection, false);
        Show(LockPanel, true);
        if (BusPriceText)
            BusPriceText->SetText(std::to_string(bus.Price));
    }
}

// Works on the current index, so it has to be called before UpdateBusTruckIndex moves on;
// otherwise the old model would stay on the stand beside the new one.
void MainMenu::HideBusOnStand() { Show(BusModel(SelectedBusIndex), false); }

void MainMenu::UpdateBusTruckIndex(int value)
{
    GameManager* gm = Manager();
    const int count = gm ? static_cast<int>(gm->BusesDataList.size()) : 0;
    // Wraps round at both ends for steps of one: with four buses, 3 + 1 gives 4 and becomes 0,
    // while 0 - 1 gives -1 and becomes 3. With an empty catalogue a step left gives -1, which
    // BusModel and SelectBusOnStand both turn away.
    SelectedBusIndex += value;
    if (SelectedBusIndex >= count)
        SelectedBusIndex = 0;
    else if (SelectedBusIndex < 0)
        SelectedBusIndex = count - 1;
}

void MainMenu::OnBusSelectionLeftArrowButtonClicked()
{
    // The order matters: hide by the old index, move the index, point the game manager at the new
    // bus, then draw the stand from both.
    HideBusOnStand();
    UpdateBusTruckIndex(-1);
    SelectBusOnStand();
    ShowBusOnStand();
    Click();
}

void MainMenu::OnBusSelectionRightArrowButtonClicked()
{
    HideBusOnStand();
    UpdateBusTruckIndex(1);
    SelectBusOnStand();
    ShowBusOnStand();
    Click();
}

void MainMenu::OnBuyBusButtonClicked()
{
    Click();
    GameManager* gm = Manager();
    if (!gm || !gm->SelectedBus)
        return;
    VehicleItem& bus = *gm->SelectedBus;
    // A bus already owned is left alone, so a repeated press cannot charge for it twice.
    if (!bus.IsLocked)
        return;
    // Coins equal to the price are enough.
    if (gm->Currency < bus.Price) {
        StartRoutine(ShowNotification(NoCoinsMsg));
        return;
    }
    // The key is the bus name followed by the lock tag, with 0 meaning unlocked. Renaming a bus in
    // the catalogue would therefore lose track of its purchase.
    settings_.SetInt(bus.Name + GameUtils::TAG_IS_LOCKED, 0);
    // The unlock is saved before the coins are taken, so a stop between the two leaves the player
    // with the bus rather than without both.
    settings_.Save();
    // The selected bus is the catalogue's own entry, so browsing away and back in this session
    // finds it unlocked.
    bus.IsLocked = false;
    // The amount is a change, not a new total: a price of 300 is passed as -300.
    gm->UpdateCurrencyStatus(-bus.Price);
    // ShowBusOnStand skipped this while the bus was locked, so the choice has to be stored now.
    gm->UpdateSelectedBusIndex(SelectedBusIndex);
    ShowStoredCoins();
    Show(PlayButtonOnBusSelection, true);
    Show(LockPanel, false);
    StartRoutine(ShowNotification(NewBusUnlockMsg));
}

void MainMenu::SelectBusOnStand()
{
    GameManager* gm = Manager();
    if (!gm)
        return;
    // An index outside the catalogue keeps the previously selected bus. This sets the selected bus
    // alone; the stored index is updated separately, and only for owned buses.
    if (SelectedBusIndex >= 0 && SelectedBusIndex < static_cast<int>(gm->BusesDataList.size()))
        gm->SelectedBus = gm->BusesDataList[static_cast<size_t>(SelectedBusIndex)];
}

engine::SceneObject* MainMenu::BusModel(int index) const
{
    // Returns null for an index without a model, which Show accepts, so a catalogue longer than
    // the list of models leaves the stand empty instead of failing.
    return index >= 0 && index < static_cast<int>(Buses.size()) ? Buses[static_cast<size_t>(index)] : nullptr;
}

// ---- helpers ---------------------------------------------------------------------------

void MainMenu::ShowStoredCoins()
{
    // The text comes from the settings store, with 0 when nothing is stored, whereas the purchase
    // check uses the game manager's Currency. A change must reach the store before this is called
    // to be seen.
    if (TotalCash)
        TotalCash->SetText(std::to_string(settings_.GetInt(GameUtils::TAG_CURRENCY, 0)));
}

void MainMenu::Click()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonClickSound();
}

void MainMenu::Show(engine::SceneObject* object, bool shown)
{
    // Lets callers pass optional scene fields and the null from BusModel without checking them
    // first.
    if (object)
        object->SetActive(shown);
}

GameManager* MainMenu::Manager()
{
    GameManager* gm = GameManager::Instance();
    // OnUpdate asks for the manager every frame, so without this flag a missing one would fill the
    // log. The flag belongs to this menu object, so each visit can log it once.
    if (!gm && !isManagerMissingLogged_) {
        // The menu needs the game manager of the loading scene; without it
        // the menu still opens, but chooses and stores nothing.
        isManagerMissingLogged_ = true;
        GetRuntime().Log().Write("MainMenu: no game manager");
    }
    return gm;
}

} // namespace game
