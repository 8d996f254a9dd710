#pragma once
#include "engine/MathTypes.h"

#include <vector>

namespace engine {
class Terrain;
}

namespace world {

struct MapData;
class RoadNetwork;

// The map's ground as a square grid of heights over the whole map, corner at
// (-Size / 2, -Size / 2). Roads and their shoulders are flat at the road's
// height; water beds lie below the water; hills rise in between.
class HeightField {
public:
    // Rise per metre of ground beside a road at most, measured from the end
    // of the flat shoulder: about 11 degrees, which a loaded bus climbs.
    static constexpr float MAX_SHOULDER_SLOPE = 0.2f;

    HeightField() = default;
    static HeightField Build(const MapData& map, const RoadNetwork& roads);

    // Bilinear between samples; clamped to the grid outside the map.
    float SampleHeight(float x, float z) const;
    float Height(int ix, int iz) const { return heights_[static_cast<size_t>(iz) * resolution_ + ix]; }
    int Resolution() const { return resolution_; }
    const engine::Vec2& Size() const { return size_; }
    const engine::Vec2& Origin() const { return origin_; }
    const std::vector<float>& Heights() const { return heights_; }
    float CellSize() const { return size_.x / static_cast<float>(resolution_ - 1); }

    // Hands the grid to the engine's terrain, whose object must stand at Origin() (y 0).
    bool ApplyTo(engine::Terrain& terrain) const;

private:
    int resolution_ = 2;
    engine::Vec2 size_{1.0f};
    engine::Vec2 origin_{0.0f};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
};

} // namespace world
