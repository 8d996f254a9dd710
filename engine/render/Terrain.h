#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"
#include "engine/render/Mesh.h"
#include "engine/render/TerrainLayer.h"

#include <memory>
#include <vector>

namespace engine {

// A height field laid out from its object's position (the corner at the
// lowest X and Z) over Size metres, with Resolution x Resolution samples in
// rows of constant Z. Heights are metres above the object's position.
class Terrain : public Component {
public:
    std::vector<TerrainLayer> Layers;

    // Resizes the grid; all heights become 0. Resolution is at least 2.
    void SetGrid(int resolution, const Vec2& sizeMetres);
    // heights.size() must be resolution * resolution; otherwise nothing changes and false is returned.
    bool SetHeights(int resolution, const Vec2& sizeMetres, std::vector<float> heights);
    void SetHeight(int ix, int iz, float height);
    float Height(int ix, int iz) const;
    int Resolution() const { return resolution_; }
    const Vec2& Size() const { return size_; }
    const std::vector<float>& Heights() const { return heights_; }

    // World height at a world X/Z, bilinear between samples; clamped to the edge outside.
    float SampleHeight(float worldX, float worldZ) const;
    void SetLayers(std::vector<TerrainLayer> layers) { Layers = std::move(layers); ++version_; }
    // Bumped whenever heights or layers change, so the front end knows to rebuild.
    int Version() const { return version_; }
    // The surface as a mesh in the terrain's local space.
    std::shared_ptr<const Mesh> BuildMesh() const;

private:
    int resolution_ = 2;
    Vec2 size_{1.0f, 1.0f};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
    int version_ = 0;
};

} // namespace engine
