/*
 * Loads the catalogue, applies saved unlocks to it, and writes balance, bus choice, controls and
 * unlocks back through SettingsAccess. One instance is recorded in _instance, either by OnCreate
 * or by an earlier call to Instance, and OnFirstFrame then runs the start-up steps in order. Lock
 * state lives in the store as one integer per item name, and the IsLocked flags in the lists are
 * brought into line with it. Setters change the store's pending values; only those that call Save
 * flush them.
 */
#include "game/state/GameManager.h"

#include "engine/Runtime.h"
#include "game/state/GameUtils.h"
#include "platform/Device.h"

#include <climits>
#include <string>

namespace game {

engine::WeakRef<GameManager> GameManager::_instance;

namespace {

// "Level2" becomes "Level2IsLocked". A stored 0 means unlocked; a missing key is read as 1,
// locked.
std::string LockKey(const std::string& name) { return name + GameUtils::TAG_IS_LOCKED; }

} // namespace

GameManager* GameManager::Instance()
{
    if (GameManager* recorded = _instance.Get())
        return recorded;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt)
        return nullptr;
    GameManager* found = rt->FindFirst<GameManager>();
    if (!found)
        return nullptr;
    // Recorded and kept here as well as in OnCreate, since a caller may ask before OnCreate has
    // run. OnCreate then finds itself recorded and takes neither branch.
    _instance = engine::WeakRef<GameManager>::From(found);
    rt->KeepAcrossLoads(found->Owner());
    return found;
}

void GameManager::OnCreate()
{
    GetRuntime().Log().Write("GameManager created");
    GameManager* recorded = _instance.Get();
    if (!recorded) {
        _instance = engine::WeakRef<GameManager>::From(this);
        GetRuntime().KeepAcrossLoads(Owner());
        return;
    }
    if (recorded != this) {
        // A copy brought in by a later load of the first scene: the first
        // instance keeps all its state and this one takes no part.
        isDuplicate_ = true;
        GetRuntime().Destroy(Owner());
    }
}

void GameManager::OnFirstFrame()
{
    // The duplicate still has to be stopped here: running start-up twice would count one more game
    // start and could grant coins again.
    if (isDuplicate_)
        return;
    GetRuntime().Log().Write("GameManager start-up");
    RewardedVideoCount = 0;
    SelectedGreenLevel = nullptr;
    SelectedSnowLevel = nullptr;
    SelectedCityLevel = nullptr;
    SelectedBus = nullptr;
    IsGamePaused = false;
    IsGameEnded = false;
    IsRewardedVideoAvailable = false;
    IsVideoRewardEarned = false;
    IsCurrencyUpdated = false;
    IsGreenMode = false;
    IsSnowMode = false;
    IsCityMode = false;
    IsGameLoaded = false;
    IsGameFirstLoop = true;

    // Must come first: the status steps below walk the lists it fills, and the bus index is
    // checked against the list's size.
    SetData();
    // May raise IsCurrencyUpdated again after the reset above, when it grants the starting coins.
    SetBusesLockedStatus();
    SetGreenModeLevelsStatus();
    SetSnowModeLevelsStatus();
    SetCityModeLevelsStatus();
    SetLocalCurrencyDefaults();
}

void GameManager::SetData()
{
    BusesDataList = DataProvider::GetVehiclesDataList();
    GreenLevelsDataList = DataProvider::GetGreenLevelsDataList();
    SnowLevelsDataList = DataProvider::GetSnowLevelsDataList();
    CityLevelsDataList = DataProvider::GetCityLevelsDataList();

    GameStartCount = settings_.GetInt(GameUtils::GAME_START_COUNT, 0);
    settings_.SetInt(GameUtils::GAME_START_COUNT, SaturatingAdd(GameStartCount, 1));
    // Read back rather than computed, so the field shows what the store holds: a stored 4 ends as
    // 5, but without a store the write is dropped and the count stays 0.
    GameStartCount = settings_.GetInt(GameUtils::GAME_START_COUNT, 0);

    if (auto* device = GetRuntime().Service<platform::Device>())
        device->SetKeepScreenOn(true);
    else
        GetRuntime().Log().Write("GameManager: no device, the screen may dim");
}

void GameManager::SetBusesLockedStatus()
{
    // A stored balance is taken as it stands, whatever its sign.
    Currency = settings_.GetInt(GameUtils::TAG_CURRENCY, 0);
    SelectedBusIndex = settings_.GetInt(GameUtils::SELECTED_TRUCK, 0);
    if (SelectedBusIndex < 0 || SelectedBusIndex >= static_cast<int>(BusesDataList.size())) {
        // Every later reader indexes the bus list with it, so a damaged value
        // falls back to the first bus. The store keeps it until the showroom
        // writes a valid choice.
        GetRuntime().Log().Write("SelectedTruck " + std::to_string(SelectedBusIndex) + " is not a bus, using 0");
        SelectedBusIndex = 0;
    }
    // Zero covers both a missing key and a balance spent to nothing; either one starts this run
    // with 100 coins. A negative balance gets no grant.
    if (Currency == 0)
        UpdateCurrencyStatus(GameUtils::START_CURRENCY);
    GetRuntime().Log().Write("set");
    for (auto& bus : BusesDataList)
        if (IsStoredUnlocked(bus->Name))
            bus->IsLocked = false;
}

void GameManager::SetGreenModeLevelsStatus() { ApplyFirstLevelRule(GreenLevelsDataList); }

void GameManager::SetSnowModeLevelsStatus() { ApplyFirstLevelRule(SnowLevelsDataList); }

void GameManager::SetCityModeLevelsStatus() { ApplyFirstLevelRule(CityLevelsDataList); }

void GameManager::ApplyFirstLevelRule(const LevelList& levels)
{
    // The second level's key decides below, so a shorter list has nothing to decide by.
    if (levels.size() < 2)
        return;
    // No progress beyond the first level yet: make sure its key says so, and
    // keep the catalogue's own flags.
    if (settings_.GetInt(LockKey(levels[1]->Name), 1) == 1) {
        settings_.SetInt(LockKey(levels[0]->Name), 0);
        settings_.Save();
        return;
    }
    // Reached once the second level's stored key is no longer 1. Flags are only ever cleared here,
    // so a level without a stored 0 keeps its catalogue flag.
    for (auto& level : levels)
        if (IsStoredUnlocked(level->Name))
            level->IsLocked = false;
}

void GameManager::SetLocalCurrencyDefaults()
{
    static constexpr const char* Defaults[][2] = {
        {"IsLocalCurrencySet", "No"},
        {"LocalCurrencyOne", "USD 01"},
        {"LocalCurrencyTwo", "USD 02"},
        {"LocalCurrencyThree", "USD 05"},
    };
    // Only absent keys are filled, so values stored earlier survive each start. Nothing is flushed
    // here; the strings wait for a later Save.
    for (const auto& [key, value] : Defaults)
        if (!settings_.HasKey(key))
            settings_.SetString(key, value);
}

bool GameManager::IsStoredUnlocked(const std::string& name) { return settings_.GetInt(LockKey(name), 1) == 0; }

void GameManager::UpdateCurrencyStatus(int value)
{
    Currency = SaturatingAdd(Currency, value);
    settings_.SetInt(GameUtils::TAG_CURRENCY, Currency);
    settings_.Save();
    IsCurrencyUpdated = true;
}

void GameManager::UpdateSelectedBusIndex(int index)
{
    // Before SetData has filled the list its size is 0, so every index is refused.
    if (index < 0 || index >= static_cast<int>(BusesDataList.size())) {
        GetRuntime().Log().Write("SelectedTruck " + std::to_string(index) + " is not a bus, not stored");
        return;
    }
    SelectedBusIndex = index;
    settings_.SetInt(GameUtils::SELECTED_TRUCK, index);
    settings_.Save();
}

void GameManager::UpdatePlayerControls(int value)
{
    settings_.SetInt(GameUtils::PLAYER_CONTROL, value);
    settings_.Save();
}

// Arrow buttons are the default when no choice, or no store, exists.
int GameManager::GetPlayerControl() { return settings_.GetInt(GameUtils::PLAYER_CONTROL, 1); }

void GameManager::UnlockEverything()
{
    auto unlock = [this](auto& list) {
        for (auto& item : list) {
            settings_.SetInt(LockKey(item->Name), 0);
            // Checks the store instead of assuming the write worked: with no store the read gives
            // 1 and the item stays locked in memory too.
            if (IsStoredUnlocked(item->Name))
                item->IsLocked = false;
        }
    };
    unlock(BusesDataList);
    unlock(SnowLevelsDataList);
    unlock(GreenLevelsDataList);
}

int GameManager::SaturatingAdd(int a, int b)
{
    // Widened before adding, because int overflow is undefined behaviour. 2147483600 + 100 is
    // 2147483700 here, which is then cut to 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

} // namespace game
