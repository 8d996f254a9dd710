#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"
#include "game/state/DataProvider.h"
#include "game/state/SettingsAccess.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class CPPopUpAd;
class GameManager;

// The menu scene's controller: main panel, settings, the bus showroom with
// its purchases, the mode and level panels, the outside links, the coin offer
// and the loading sequence into the play scene. A new one comes with every
// visit of the menu scene; what must outlast the visit lives on the game
// manager and in the settings store.
//
// The scene sets every field below (panels hidden but MainMenuPanel; every
// notice, glow and the loading panel hidden; locked level buttons not
// interactable with their "Lock" child shown; every bus model hidden) and
// binds each button to its handler with its argument.
class MainMenu : public engine::Behaviour {
public:
    static constexpr const char* RateUsUrl = "market://details?id=com.plix.zendrova.bus.simulator";

    // The live menu controller. Set when it is created and never cleared;
    // as a weak handle it reads empty once the menu scene is gone, so an ad
    // outcome that arrives outside the menu is not announced.
    static engine::WeakRef<MainMenu> Instance;

    engine::SceneObject* LoadingPanel = nullptr;
    engine::SceneObject* MainMenuPanel = nullptr;
    engine::SceneObject* SettingsPanel = nullptr;
    engine::SceneObject* BusSelectionPanel = nullptr;
    engine::SceneObject* ModeSelectionPanel = nullptr;
    engine::SceneObject* GreenLevelsPanel = nullptr;
    engine::SceneObject* SnowLevelsPanel = nullptr;
    engine::SceneObject* CityLevelsPanel = nullptr;
    CPPopUpAd* cppopUpAd = nullptr;
    engine::Text* TotalCash = nullptr;
    engine::Text* BusPriceText = nullptr;
    engine::SceneObject* PlayButtonOnBusSelection = nullptr;
    engine::SceneObject* LockPanel = nullptr;
    engine::SceneObject* NoCoinsMsg = nullptr;
    engine::SceneObject* NewBusUnlockMsg = nullptr;
    engine::SceneObject* NoAdAvailableMsg = nullptr;
    engine::SceneObject* CoinsRewardedMsg = nullptr;
    engine::SceneObject* ArrowControlGlow = nullptr;
    engine::SceneObject* SteeringControlGlow = nullptr;
    engine::SceneObject* SoundOnGlow = nullptr;
    engine::SceneObject* SoundOffGlow = nullptr;
    engine::Image* BusSpeedFillBar = nullptr;
    engine::Image* BusBrakeFillBar = nullptr;
    engine::Image* BusGripFillBar = nullptr;
    // Element i is level i + 1; each button carries a Button component and a
    // direct child "Lock". Same length and order as the mode's level list.
    std::vector<engine::SceneObject*> GreenLevelButton;
    std::vector<engine::SceneObject*> GreenLevelButtonGlow;
    std::vector<engine::SceneObject*> SnowLevelButton;
    std::vector<engine::SceneObject*> SnowLevelButtonGlow;
    std::vector<engine::SceneObject*> CityLevelButton;
    std::vector<engine::SceneObject*> CityLevelButtonGlow;
    // The bus models of the stand; element i is the catalogue's bus i.
    std::vector<engine::SceneObject*> Buses;

private:
    int SelectedBusIndex = 0;
    int MaxGreenLevelUnlockedIndex = 0;
    int MaxSnowLevelUnlockedIndex = 0;
    int MaxCityLevelUnlockedIndex = 0;
    bool IsPopUpAdShown = false;

public:
    // Settings of the build: the store page listing the studio's games, and
    // the privacy-policy page (an address ending in "/privacypolicy").
    std::string MoreGamesUrl;
    std::string PrivacyPolicyUrl;

    // Creation: time scale 1, Instance, SetData, the control and sound
    // choices, the level locks, the menu music and, after the next-level
    // button, the wait for an ad that opens the showroom.
    void OnCreate() override;
    // Redisplays the coins whenever the game manager says they changed.
    void OnUpdate() override;

    void SetData();
    void CheckControl();
    // c numbers the buttons: 0 = arrows (stored as 1), 1 = steering wheel (stored as 0).
    void ChangeControl(int c);
    void CheckSoundStatus();
    // 1 = on, 0 = off.
    void ChangeSound(int s);

    void OnMainMenuPlayClick();
    void OnSettingsClick();
    void OnExitClick();
    // 0 showroom, 1 mode panel, 2 a level panel, 3 settings; others only click.
    void OnBackClick(int b);

    void MoreGames();
    void OnPrivacyClick();
    void RateUs();

    void ShowRewardedAd();
    void CoinsRewarded();
    void NoAdAvailable();
    // Shows the notice for 3 real-time seconds. Every call runs on its own,
    // so the notice goes when the earliest running call ends. Safe to run on
    // a behaviour that outlives the menu: a notice that went with its scene
    // is left alone.
    engine::Routine ShowNotification(engine::SceneObject* Notification);

    // 0 Green, 1 Snow, 2 City.
    void OnModeSelectionClick(int m);
    // Level numbers 1 to 15.
    void OnGreenLevelButtonClick(int level);
    void OnSnowLevelButtonClick(int level);
    void OnCityLevelButtonClick(int level);
    void OnLevelSelectionPlayButtonClick();

    void OnBusSelectionLeftArrowButtonClicked();
    void OnBusSelectionRightArrowButtonClicked();
    void OnBuyBusButtonClicked();
    void OnBusSelectionPlayClick();

private:
    engine::Routine WaitForAd();
    engine::Routine Loading();

    void CheckLevelsStatus();
    void GetMaxGreenLevelUnlockedIndex();
    void GetMaxSnowLevelUnlockedIndex();
    void GetMaxCityLevelUnlockedIndex();

    void SetViewContents();
    void ShowBusOnStand();
    void HideBusOnStand();
    void UpdateBusTruckIndex(int value);

    // The shared pieces of the three modes, which differ only by their fields.
    void UnlockLevelButtons(const std::vector<engine::SceneObject*>& buttons, const LevelList& levels);
    int Preselect(const std::vector<engine::SceneObject*>& buttons, const std::vector<engine::SceneObject*>& glows,
                  const LevelList& levels, std::shared_ptr<LevelItem>& selected, const char* mode);
    void SelectLevel(int level, const std::vector<engine::SceneObject*>& glows, const LevelList& levels,
                     std::shared_ptr<LevelItem>& selected, const char* mode);
    static void LightOnly(const std::vector<engine::SceneObject*>& glows, int index);

    void ShowStoredCoins();
    void SelectBusOnStand();
    engine::SceneObject* BusModel(int index) const;
    void Click();
    void OpenUrl(const std::string& url, const char* what);
    static void Show(engine::SceneObject* object, bool shown);
    GameManager* Manager();

    SettingsAccess settings_{*this, "MainMenu"};
    bool isManagerMissingLogged_ = false;
};

} // namespace game
