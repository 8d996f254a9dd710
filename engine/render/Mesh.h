#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <vector>

namespace engine {

// Triangle geometry ready to upload: one position, normal, colour and UV per
// vertex, and 32-bit indices, three per triangle. A triangle a, b, c faces
// the way cross(b - a, c - a) points (counter-clockwise seen from the front
// in a right-handed frame). The left-handed camera mirrors that on screen,
// so the renderer treats clockwise screen order as the front face.
// Built once (see MeshBuilder) and shared, never changed.
class Mesh {
public:
    // Missing normals, colours or UVs are filled with defaults (up, white, 0).
    Mesh(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> colors,
         std::vector<Vec2> uvs, std::vector<uint32_t> indices);

    const std::vector<Vec3>& Positions() const { return positions_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec4>& Colors() const { return colors_; }
    const std::vector<Vec2>& Uvs() const { return uvs_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const Bounds& GetBounds() const { return bounds_; }
    size_t VertexCount() const { return positions_.size(); }
    size_t TriangleCount() const { return indices_.size() / 3; }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> colors_;
    std::vector<Vec2> uvs_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
};

} // namespace engine
