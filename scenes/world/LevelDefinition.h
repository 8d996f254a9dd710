#pragma once
#include "scenes/world/GateData.h"
#include "scenes/world/LevelRoute.h"
#include "scenes/world/PassengerSpot.h"
#include "scenes/world/StartMarker.h"
#include "scenes/world/TriggerBox.h"
#include "scenes/world/WaterVolume.h"

#include <string>
#include <vector>

namespace world {

// One level as read from its mode's file, with every height resolved against
// the map (so a marker's y is the road surface under it).
struct LevelDefinition {
    int Id = 0;
    std::string Name;
    int LevelTime = 0;
    int LevelReward = 0;
    StartMarker LevelStartPosition;
    TriggerBox PickPoint;
    std::vector<PassengerSpot> Passengers;
    TriggerBox DropPoint;
    // Water of this level only, on top of the map's own.
    std::vector<WaterVolume> Water;
    std::vector<GateData> Gates;
    LevelRoute Route;
};

} // namespace world
