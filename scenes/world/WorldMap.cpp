/*
 * Answers questions about a point by asking the road network first, then the city blocks, then the
 * height field, over map data that the object owns.
 */
#include "scenes/world/WorldMap.h"

namespace world {

WorldMap::WorldMap(MapData data) : data_(std::move(data))
{
    // Roads have to exist before the ground, because the height field is built from them as well
    // as from the data.
    roads_ = RoadNetwork(data_.Roads, data_.Bridges, data_.Ground.BaseHeight);
    ground_ = HeightField::Build(data_, roads_);
}

float WorldMap::SurfaceHeight(const engine::Vec2& p) const
{
    float road = 0.0f;
    if (roads_.SurfaceHeight(p, road))
        return road;
    // A block is found only when City is set, so reading PavementHeight through it cannot meet an
    // empty City.
    if (BlockAt(p) != nullptr)
        return ground_.SampleHeight(p.x, p.y) + data_.City->PavementHeight;
    return ground_.SampleHeight(p.x, p.y);
}

bool WorldMap::IsInWater(const engine::Vec2& p, float margin) const
{
    for (const WaterVolume& w : data_.Water) {
        if (!w.Contains(p, margin))
            continue;
        const RoadHit hit = roads_.Nearest(p);
        if (hit.IsOnRoad() && roads_.BridgeAt(hit.Road, hit.Station, false) >= 0)
            continue;
        return true;
    }
    return false;
}

const CityBlock* WorldMap::BlockAt(const engine::Vec2& p) const
{
    if (!data_.City)
        return nullptr;
    for (const CityBlock& block : data_.City->Blocks)
        if (block.Contains(p))
            return &block;
    return nullptr;
}

} // namespace world
