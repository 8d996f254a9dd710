#pragma once
#include "engine/MathTypes.h"
#include "scenes/world/BridgeData.h"
#include "scenes/world/CityLayout.h"
#include "scenes/world/DressingSettings.h"
#include "scenes/world/GroundSettings.h"
#include "scenes/world/RoadData.h"
#include "scenes/world/WaterVolume.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace world {

// One map file as read: the ground recipe, the roads, bridges and water, and
// the scenery recipes. The map is centred on the origin: x and z run from
// -Size / 2 to +Size / 2.
struct MapData {
    std::string Name;
    engine::Vec2 Size{100.0f};
    GroundSettings Ground;
    std::vector<RoadData> Roads;
    std::vector<BridgeData> Bridges;
    std::vector<WaterVolume> Water;
    std::optional<DressingSettings> GreenDressing;
    std::optional<DressingSettings> SnowDressing;
    std::optional<CityLayout> City;

    bool IsInside(const engine::Vec2& p, float margin = 0.0f) const
    {
        return std::abs(p.x) <= Size.x * 0.5f - margin && std::abs(p.y) <= Size.y * 0.5f - margin;
    }
};

} // namespace world
