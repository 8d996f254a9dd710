#pragma once
#include "engine/MathTypes.h"
#include "scenes/world/HeightField.h"
#include "scenes/world/MapData.h"
#include "scenes/world/RoadNetwork.h"

#include <string>

namespace world {

// A loaded map, ready for questions: where the roads are, how high the ground
// is, where the water is. Built once per map by the loader.
class WorldMap {
public:
    WorldMap() = default;
    // Bridges in data must already be resolved onto their roads.
    explicit WorldMap(MapData data);

    const MapData& Data() const { return data_; }
    const RoadNetwork& Roads() const { return roads_; }
    const HeightField& Ground() const { return ground_; }
    // File stem the map was read from ("terrain", "city").
    std::string Stem;

    bool IsInside(const engine::Vec2& p, float margin = 0.0f) const { return data_.IsInside(p, margin); }
    // The height something standing here rests on: the road surface on a
    // road, the pavement on a city block, the ground elsewhere.
    float SurfaceHeight(const engine::Vec2& p) const;
    // In the map's water and not carried over it by a bridge.
    bool IsInWater(const engine::Vec2& p, float margin = 0.0f) const;
    const CityBlock* BlockAt(const engine::Vec2& p) const;

private:
    MapData data_;
    RoadNetwork roads_;
    HeightField ground_;
};

} // namespace world
