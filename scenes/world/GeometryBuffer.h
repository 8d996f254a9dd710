#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace world {

// Hand-made faces where the shape builder's own texture coordinates do not
// fit: walls whose UVs count floors and bays, flat-topped blocks.
class GeometryBuffer {
public:
    // A flat quad a-b-c-d, counter-clockwise seen from its front, with its own UVs.
    void AddQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                 const engine::Vec4& colour, const engine::Vec2& uvMin, const engine::Vec2& uvMax);
    // An upright box on the ground plan from min to max, between two heights.
    // Walls get UVs in units of (bay, floor); the top counts metres / topScale.
    void AddBlock(const engine::Vec2& min, const engine::Vec2& max, float bottom, float top, const engine::Vec4& colour,
                  float bay, float floor, float topScale, bool hasTop = true);

    size_t TriangleCount() const { return indices_.size() / 3; }
    bool IsEmpty() const { return indices_.empty(); }
    std::shared_ptr<const engine::Mesh> Build() const;

private:
    std::vector<engine::Vec3> positions_;
    std::vector<engine::Vec3> normals_;
    std::vector<engine::Vec4> colours_;
    std::vector<engine::Vec2> uvs_;
    std::vector<uint32_t> indices_;
};

} // namespace world
