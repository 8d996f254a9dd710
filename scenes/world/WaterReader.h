#pragma once
#include "scenes/world/JsonReader.h"
#include "scenes/world/MapData.h"
#include "scenes/world/WaterVolume.h"

namespace world {

// Water boxes appear in maps and in levels alike; both read them this way.
class WaterReader {
public:
    static WaterVolume Read(const JsonReader& in, const MapData& map);
    // Fails unless the point lies on the map.
    static void RequireInside(const JsonReader& in, const std::string& key, const engine::Vec2& p, const MapData& map);
};

} // namespace world
