/*
 * Runs the play screen: the countdown, the panels for pause and the three endings, the driving
 * buttons and the hints. A level can end by completion, failure or time running out, and the
 * IsGameEnded flag in GameManager lets just the first of them through. Endings and pause set the
 * time scale to 0, which also freezes the countdown. Button handlers look up the bus and the
 * sounds on each press and skip the part whose target is absent.
 */
#include "game/level_ui/PlayUI.h"

#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"
#include "game/level/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/GameUtils.h"
#include "platform/Device.h"
#include "platform/SettingsStore.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/DashboardButton.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Accepts null, so panels and glows left unassigned are skipped and callers need no check of their
// own.
void Show(engine::SceneObject* object, bool on)
{
    if (object)
        object->SetActive(on);
}
void Click()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonClickSound();
}
} // namespace

// ---- life cycle --------------------------------------------------------------

void PlayUI::OnCreate()
{
    // An ending or a pause leaves the time scale at 0, and the replay, home and next-level
    // handlers load a scene without raising it, so it is put back here.
    SetTimeScale(1.0);
    // Left true from the last level, the flag would make BeginEnding refuse every ending of this
    // one.
    if (GameManager* gm = GameManager::Instance())
        gm->IsGameEnded = false;
    SoundManager* sound = SoundManager::Instance();
    if (engine::AudioSource* music = sound ? sound->backgroundLoop.Get() : nullptr)
        music->SetVolume(0.1f);
    Instance = engine::WeakRef<PlayUI>::From(this);
    if (sound)
        sound->ResumeSound();
    CheckWhichControlIsActive();
}

void PlayUI::OnFirstFrame()
{
    StartRoutine(TimeLeft());
    Invoke("ShowEngineHandAnim", 2.0, [this] { ShowEngineHandAnim(); });
}

void PlayUI::SetTimeScale(double scale)
{
    GetRuntime().Clock().SetTimeScale(scale);
}

// ---- countdown -----------------------------------------------------------------

engine::Routine PlayUI::TimeLeft()
{
    // LevelData is read only after this wait, and the first tick comes a second later: with a
    // LevelTime of 100 the clock first shows 01:39, 4 seconds in.
    co_await engine::WaitGameSeconds(3.0);
    LevelData* level = LevelData::Instance.Get();
    time = level ? level->LevelTime : 0;
    for (;;) {
        co_await engine::WaitGameSeconds(1.0);
        time -= 1;
        min = static_cast<int>(std::floor(time / 60.0));
        sec = time - 60 * min;
        SetTimeText();
        GameManager* gm = GameManager::Instance();
        // A level already won or lost must not also time out, so the flag is checked here and set
        // before the panel shows.
        if (time == 0 && gm && !gm->IsGameEnded) {
            gm->IsGameEnded = true;
            Show(PlayPanel, false);
            Show(MobileDragPanel, false);
            Show(TimeUpPanel, true);
            if (SoundManager* sound = SoundManager::Instance())
                sound->StopSound();
            StartRoutine(WaitForAd());
            // With the scale at 0 the loop's next one-second wait, counted in game time, does not
            // elapse, so the count rests here.
            SetTimeScale(0.0);
        }
    }
}

void PlayUI::SetTimeText()
{
    if (!TimeText)
        return;
    // Two digits at least for each part: 249 s read 04:09.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", min, sec);
    TimeText->SetText(buffer);
}

// ---- endings -------------------------------------------------------------------

GameManager* PlayUI::BeginEnding()
{
    // Only the first ending of a level counts.
    GameManager* gm = GameManager::Instance();
    // A null return tells LevelComplete and LevelFail to do nothing, so no reward is paid and no
    // panel opens a second time. A missing GameManager has the same effect.
    if (!gm || gm->IsGameEnded)
        return nullptr;
    gm->IsGameEnded = true;
    if (SoundManager* sound = SoundManager::Instance())
        sound->StopSound();
    Show(PlayPanel, false);
    Show(MobileDragPanel, false);
    return gm;
}

void PlayUI::LevelComplete()
{
    GameManager* gm = BeginEnding();
    if (!gm)
        return;
    if (gm->IsGreenMode)
        SaveGameStatusInGreenMode();
    else if (gm->IsSnowMode)
        SaveGameStatusInSnowMode();
    else if (gm->IsCityMode)
        SaveGameStatusInCityMode();
    LevelData* level = LevelData::Instance.Get();
    // A level without settings is still completed, with a reward of 0.
    const int reward = level ? level->LevelReward : 0;
    if (RewardText)
        RewardText->SetText(std::to_string(reward));
    gm->UpdateCurrencyStatus(reward);
    Show(LevelCompletePanel, true);
    StartRoutine(WaitForAd());
    SetTimeScale(0.0);
}

void PlayUI::LevelFail()
{
    if (!BeginEnding())
        return;
    Show(LevelFailPanel, true);
    StartRoutine(WaitForAd());
    SetTimeScale(0.0);
}

void PlayUI::SaveGameStatusInGreenMode()
{
    if (GameManager* gm = GameManager::Instance())
        SaveGameStatus(gm->SelectedGreenLevel, gm->GreenLevelsDataList);
}

void PlayUI::SaveGameStatusInSnowMode()
{
    if (GameManager* gm = GameManager::Instance())
        SaveGameStatus(gm->SelectedSnowLevel, gm->SnowLevelsDataList);
}

void PlayUI::SaveGameStatusInCityMode()
{
    if (GameManager* gm = GameManager::Instance())
        SaveGameStatus(gm->SelectedCityLevel, gm->CityLevelsDataList);
}

// Unlocks the level after the won one, both in the settings store and in the item in memory, so
// the two agree without a reload.
void PlayUI::SaveGameStatus(const std::shared_ptr<LevelItem>& selected, std::vector<std::shared_ptr<LevelItem>>& list)
{
    if (!selected)
        return;
    // Ids start at 1 and the list at 0, so winning level 3 opens list[3], the fourth entry. With
    // 15 entries, winning Id 15 fails the range check and unlocks nothing.
    NextLevelIndex = selected->Id;
    // The next level's position in its list is the won level's Id; a negative
    // Id can only come from a damaged record and unlocks nothing.
    if (NextLevelIndex < 0 || NextLevelIndex >= static_cast<int>(list.size()))
        return;
    if (!list[static_cast<size_t>(NextLevelIndex)])
        return;
    LevelItem& next = *list[static_cast<size_t>(NextLevelIndex)];
    platform::SettingsStore* store = GetRuntime().Service<platform::SettingsStore>();
    const std::string key = next.Name + GameUtils::TAG_IS_LOCKED;
    // A key never written reads as 1, locked, so a first win writes 0 and logs it; winning again
    // finds 0 and skips the write.
    if (store && store->GetInt(key, 1) == 1) {
        store->SetInt(key, 0);
        GetRuntime().Log().Write("Unlocked");
    }
    next.IsLocked = false;
    if (store)
        store->Save();
}

engine::Routine PlayUI::WaitForAd()
{
    platform::SettingsStore* store = GetRuntime().Service<platform::SettingsStore>();
    // Any stored status but 0 skips the ad. A key never written reads as 0, so ads are shown by
    // default.
    if (store && store->GetInt(GameUtils::ADS_STATUS, 0) != 0)
        co_return;
    // Real seconds, because the callers set the time scale to 0 right after starting this routine
    // and a game-time wait would not elapse.
    co_await engine::WaitRealSeconds(1.0);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
    // Asks for the manager afresh on each check, so the wait also ends if AdsManager goes away.
    co_await engine::WaitUntil([] {
        AdsManager* ads = AdsManager::Instance();
        return !ads || ads->MoveOnAfterAd();
    });
    co_await engine::WaitRealSeconds(1.0);
}

// ---- pause and leaving -----------------------------------------------------------

void PlayUI::OnPauseClick()
{
    Click();
    if (SoundManager* sound = SoundManager::Instance())
        sound->StopSound();
    Show(PlayPanel, false);
    Show(MobileDragPanel, false);
    Show(PausePanel, true);
    StartRoutine(WaitForAd());
    SetTimeScale(0.0);
}

void PlayUI::OnResumeClick()
{
    Click();
    if (SoundManager* sound = SoundManager::Instance())
        sound->ResumeSound();
    SetTimeScale(1.0);
    Show(MobileDragPanel, true);
    Show(PlayPanel, true);
    Show(PausePanel, false);
}

void PlayUI::OnReplay()
{
    Click();
    GetRuntime().Scenes().Load("GamePlay");
}

void PlayUI::OnHomeClick()
{
    Click();
    if (SoundManager* sound = SoundManager::Instance())
        sound->ResumeSound();
    GetRuntime().Scenes().Load("Loading");
}

void PlayUI::OnNextLevel()
{
    Click();
    if (SoundManager* sound = SoundManager::Instance())
        sound->ResumeSound();
    if (GameManager* gm = GameManager::Instance())
        gm->IsNextLevelClick = true;
    GetRuntime().Scenes().Load("MainMenu");
}

void PlayUI::OpenUrl(const std::string& url)
{
    if (platform::Device* device = GetRuntime().Service<platform::Device>())
        device->OpenUrl(url);
}

void PlayUI::RateUs()
{
    Click();
    OpenUrl(RateUsUrl);
}

void PlayUI::OnPromotedGameClick()
{
    Click();
    OpenUrl(PromotedGameUrl);
}

// ---- driving buttons, hints and notices -------------------------------------------

void PlayUI::CheckWhichControlIsActive()
{
    GameManager* gm = GameManager::Instance();
    // Without a GameManager the touch buttons are chosen, as with a stored 1; every other value
    // means the steering wheel.
    const int control = gm ? gm->GetPlayerControl() : 1;
    vehicle::VehicleSettings& settings = vehicle::VehicleSettings::Get(GetRuntime());
    if (control == 1) {
        settings.MobileController = vehicle::MobileControlScheme::TouchButtons;
        Show(Arrow, false);
        Show(Steer, true);
        IsTouchOn = true;
    } else {
        settings.MobileController = vehicle::MobileControlScheme::SteeringWheel;
        Show(Arrow, true);
        Show(Steer, false);
        IsTouchOn = false;
    }
}

void PlayUI::OnChangeControlClick()
{
    vehicle::VehicleSettings& settings = vehicle::VehicleSettings::Get(GetRuntime());
    if (IsTouchOn) {
        settings.MobileController = vehicle::MobileControlScheme::SteeringWheel;
        Show(Arrow, true);
        Show(Steer, false);
        IsTouchOn = false;
    } else {
        settings.MobileController = vehicle::MobileControlScheme::TouchButtons;
        Show(Arrow, false);
        Show(Steer, true);
        IsTouchOn = true;
    }
    // Uses the coding that CheckWhichControlIsActive reads back: 1 for touch buttons, 0 for the
    // steering wheel.
    if (GameManager* gm = GameManager::Instance())
        gm->UpdatePlayerControls(IsTouchOn ? 1 : 0);
    Click();
}

void PlayUI::OnEngineStartStopButtonClick()
{
    Show(AnimatedHandForEngine, false);
    Gameplay* bus = Gameplay::Instance.Get();
    if (IsEngineOn) {
        if (bus)
            bus->EngineOff();
        IsEngineOn = false;
        Show(Gear, false);
        Show(EngineOn, true);
        Show(EngineOff, false);
        return;
    }
    if (bus)
        bus->EngineOn();
    IsEngineOn = true;
    Show(Gear, true);
    Show(EngineOn, false);
    Show(EngineOff, true);
    // The pick-up notice and its sound come with the first engine start only; the flag stays set
    // through later stops and starts on this screen.
    if (!IsNotiShown) {
        GameManager* gm = GameManager::Instance();
        SoundManager* sound = SoundManager::Instance();
        if (gm && gm->IsCityMode) {
            StartRoutine(ShowNotification(PickPassengerNotificationCity));
            if (sound)
                sound->PlayPickPassCity();
        } else {
            StartRoutine(ShowNotification(PickPassengerNotificationTerrain));
            if (sound)
                sound->PlayPickPassTerrain();
        }
        IsNotiShown = true;
    }
}

engine::Routine PlayUI::ShowNotification(engine::SceneObject* notification)
{
    Show(notification, true);
    // Real time, so the notice goes away after 5 seconds even if the game is paused meanwhile.
    co_await engine::WaitRealSeconds(5.0);
    Show(notification, false);
}

void PlayUI::ShowEngineHandAnim()
{
    LevelManager* level = LevelManager::Instance.Get();
    Gameplay* bus = Gameplay::Instance.Get();
    if (level && level->SelectedLevel == 1) {
        // By the time this delayed call runs the player may have started the engine already, and
        // the hint would point at a finished step.
        if (!(bus && bus->IsEngineRunning))
            Show(AnimatedHandForEngine, true);
    } else {
        Show(AnimatedHandForEngine, false);
    }
}

void PlayUI::ShowDoorHandAnim()
{
    LevelManager* level = LevelManager::Instance.Get();
    Show(AnimatedHandForDoor, level && level->SelectedLevel == 1);
}

void PlayUI::OnOpenBusDoorClick()
{
    // Hidden at once, so one appearance of the button gives one door opening.
    Show(OpenGateButton, false);
    if (Gameplay* bus = Gameplay::Instance.Get())
        bus->OpenDoor();
    Show(AnimatedHandForDoor, false);
}

void PlayUI::OnHeadlightsOnOff()
{
    IsHeadlightsOn = !IsHeadlightsOn;
    Gameplay* bus = Gameplay::Instance.Get();
    // The glow follows the flag even when there is no bus or no headlights object, since Show
    // ignores null.
    Show(bus ? bus->Headlights : nullptr, IsHeadlightsOn);
    Show(HeadlightButtonGlow, IsHeadlightsOn);
    Click();
}

void PlayUI::OnChangeCameraClick()
{
    Gameplay* bus = Gameplay::Instance.Get();
    // While the parking camera is active the press gives its click and nothing else, so
    // ChangeCamera cannot cut that view short.
    if (bus && !(bus->ParkingCamera && bus->ParkingCamera->IsActiveInHierarchy()))
        bus->ChangeCamera();
    Click();
}

// ---- the vehicle package's dashboard -----------------------------------------------

bool PlayUI::OnDashboardButtonPress(vehicle::DashboardButton& button)
{
    Click();
    vehicle::VehicleController* vehicle = vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    // True means the press is dealt with here, false leaves it to the package; with no active
    // vehicle every kind ends here.
    if (!vehicle)
        return true;
    using Kind = vehicle::DashboardButtonKind;
    using State = vehicle::IndicatorState;
    // Pressing a signal's button again turns every signal off; otherwise that
    // signal goes on and only its glow shows.
    auto toggle = [&](State state) {
        // Decided before Indicator changes, because the glows depend on it: left pressed while the
        // hazard lights are on gives Left and only its glow, and left pressed again gives Off and
        // no glow.
        const bool off = vehicle->Indicator == state;
        vehicle->Indicator = off ? State::Off : state;
        Show(RightSignalGlow, !off && state == State::Right);
        Show(HazardLightGlow, !off && state == State::All);
        Show(LeftSignalGlow, !off && state == State::Left);
    };
    switch (button.Kind) {
    case Kind::LeftIndicator:
        toggle(State::Left);
        break;
    case Kind::RightIndicator:
        toggle(State::Right);
        break;
    case Kind::HazardLights:
        toggle(State::All);
        break;
    default:
        // Other kinds keep the package's own handling.
        return false;
    }
    return true;
}

void PlayUI::OnGearLeverValueChanged(vehicle::DashboardButton&, float value)
{
    vehicle::VehicleController* vehicle = vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    if (!vehicle)
        return;
    // Rounds values from 0 to 1 up into three positions: 0 gives 0, anything above 0 up to 0.5
    // gives 1, and anything above 0.5 gives 2.
    const int position = static_cast<int>(std::ceil(2.0f * value));
    // Several values can fall within one position; acting on changes only keeps the gear from
    // being set and the beep from being started again each time.
    if (position == gearLeverPosition)
        return;
    gearLeverPosition = position;
    vehicle->IsSemiAutomaticGear = true;
    SoundManager* sound = SoundManager::Instance();
    if (position == 0) {
        vehicle->ChangeGear(0);
        vehicle->IsNeutral = false;
        Show(DGlow, true);
        Show(NGlow, false);
        Show(RGlow, false);
        if (sound)
            sound->StopReverseBeep();
    } else if (position == 1) {
        // Neutral sets just the flag and changes no gear, so the other two positions must clear it
        // again.
        vehicle->IsNeutral = true;
        Show(DGlow, false);
        Show(NGlow, true);
        Show(RGlow, false);
        if (sound)
            sound->StopReverseBeep();
    } else if (position == 2) {
        vehicle->ChangeGear(-1);
        vehicle->IsNeutral = false;
        Show(DGlow, false);
        Show(NGlow, false);
        Show(RGlow, true);
        if (sound)
            sound->PlayReverseBeep();
    }
}

} // namespace game
