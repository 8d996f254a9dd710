#pragma once
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "game/state/DataProvider.h"
#include "game/state/SettingsAccess.h"

#include <memory>

namespace game {

// The one game-state object of the process: the catalogue with the stored
// unlocks applied, the coin balance, the player's choices and the flags by
// which the scenes hand over to one another. The only writer of the balance,
// the selected bus and the control scheme in the settings store.
class GameManager : public engine::Behaviour {
public:
    VehicleList BusesDataList;
    LevelList GreenLevelsDataList;
    LevelList SnowLevelsDataList;
    LevelList CityLevelsDataList;
    bool IsGameFirstLoop = true;
    bool IsRewardedVideoAvailable = false;
    bool IsVideoRewardEarned = false;
    bool IsCurrencyUpdated = false;
    int Currency = 0;
    int SelectedBusIndex = 0;
    int GameStartCount = 0;
    int rewardedVideoCount = 0;
    int RewardedVideoCount = 0;
    std::shared_ptr<LevelItem> SelectedGreenLevel;
    std::shared_ptr<LevelItem> SelectedSnowLevel;
    std::shared_ptr<LevelItem> SelectedCityLevel;
    std::shared_ptr<VehicleItem> SelectedBus;
    bool IsGamePaused = false;
    bool IsGameEnded = false;
    bool IsGreenMode = false;
    bool IsSnowMode = false;
    bool IsCityMode = false;
    bool IsGameLoaded = false;
    bool IsNextLevelClick = false;

    // The recorded instance; when none is recorded, the first GameManager of
    // the loaded scenes is recorded and kept across loads. Null when none exists.
    static GameManager* Instance();

    // Adds value (which may be negative) to the balance, stores and flushes it.
    // The sum saturates at the int range rather than wrapping.
    void UpdateCurrencyStatus(int value);
    // Stores the index of the chosen bus; an index outside the catalogue is refused.
    void UpdateSelectedBusIndex(int index);
    // 1 = arrow buttons, 0 = steering wheel.
    void UpdatePlayerControls(int value);
    int GetPlayerControl();
    // Unlocks every bus and every Green and Snow level; City stays as it is
    // and nothing is flushed.
    void UnlockEverything();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void SetData();
    void SetBusesLockedStatus();
    void SetGreenModeLevelsStatus();
    void SetSnowModeLevelsStatus();
    void SetCityModeLevelsStatus();
    void ApplyFirstLevelRule(const LevelList& levels);
    void SetLocalCurrencyDefaults();
    bool IsStoredUnlocked(const std::string& name);
    static int SaturatingAdd(int a, int b);

    static engine::WeakRef<GameManager> _instance;
    SettingsAccess settings_{*this, "GameManager"};
    bool isDuplicate_ = false;
};

} // namespace game
