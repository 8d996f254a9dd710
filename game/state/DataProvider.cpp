/*
 * Builds the bus and level records from fixed tables, with no reading of stored progress.
 * GameManager fills its lists from here and then clears IsLocked using keys made from each
 * record's Name, so renaming a record also detaches it from its saved unlock.
 */
#include "game/state/DataProvider.h"

#include <array>
#include <string>

namespace game {

namespace {

constexpr int LevelsPerMode = 15;

// Level 1 of every mode is open from the start; the rest wait for progress.
LevelList BuildLevels(const std::string& prefix, const std::array<int, LevelsPerMode>& seconds)
{
    // For the Green table, i = 0 gives id 1, "Level1", unlocked, no stars, 250 seconds; i = 1
    // gives "Level2", locked, 300 seconds.
    LevelList list;
    list.reserve(LevelsPerMode);
    for (int i = 0; i < LevelsPerMode; ++i)
        list.push_back(std::make_shared<LevelItem>(i + 1, prefix + std::to_string(i + 1), i != 0, 0, seconds[i]));
    return list;
}

} // namespace

VehicleList DataProvider::GetVehiclesDataList()
{
    return {
        std::make_shared<VehicleItem>(1, "Bus1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f),
        std::make_shared<VehicleItem>(2, "Bus2", true, 3000, 0.5f, 0.4f, 0.45f, 0.5f),
        std::make_shared<VehicleItem>(3, "Bus3", true, 7000, 0.6f, 0.5f, 0.65f, 0.7f),
        std::make_shared<VehicleItem>(4, "Bus4", true, 12000, 0.75f, 0.6f, 0.75f, 0.8f),
    };
}

LevelList DataProvider::GetGreenLevelsDataList()
{
    return BuildLevels("Level", {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500});
}

LevelList DataProvider::GetSnowLevelsDataList()
{
    // The prefixes differ by mode because lock keys carry no mode of their own.
    return BuildLevels("OffLevel", {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400});
}

LevelList DataProvider::GetCityLevelsDataList()
{
    return BuildLevels("CityLevel", {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300});
}

} // namespace game
