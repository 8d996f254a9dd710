#pragma once
#include "game/state/LevelItem.h"
#include "game/state/VehicleItem.h"

#include <memory>
#include <vector>

namespace game {

using VehicleList = std::vector<std::shared_ptr<VehicleItem>>;
using LevelList = std::vector<std::shared_ptr<LevelItem>>;

// The built-in catalogue. Every call builds fresh records with the built-in
// lock flags, so the game manager asks once and keeps what it got.
class DataProvider {
public:
    static VehicleList GetVehiclesDataList();
    static LevelList GetGreenLevelsDataList();
    static LevelList GetSnowLevelsDataList();
    static LevelList GetCityLevelsDataList();
};

} // namespace game
