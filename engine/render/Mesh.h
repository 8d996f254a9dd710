#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Triangle geometry ready to upload: one position, normal, colour and UV per
// vertex, and 32-bit indices, three per triangle. A triangle a, b, c faces
// the way cross(b - a, c - a) points (counter-clockwise seen from the front
// in a right-handed frame). The left-handed camera mirrors that on screen,
// so the renderer treats clockwise screen order as the front face.
// Built once (see MeshBuilder) and shared, never changed. Each array holds
// exactly its elements (no spare capacity from the building).
class Mesh {
public:
    // Missing normals, colours or UVs are filled with defaults (up, white, 0).
    Mesh(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> colors,
         std::vector<Vec2> uvs, std::vector<uint32_t> indices);
    // The same vertices as `source` (shared, not copied) with other triangles,
    // such as its own in another order.
    Mesh(const Mesh& source, std::vector<uint32_t> indices);

    const std::vector<Vec3>& Positions() const { return vertices_->Positions; }
    const std::vector<Vec3>& Normals() const { return vertices_->Normals; }
    const std::vector<Vec4>& Colors() const { return vertices_->Colors; }
    const std::vector<Vec2>& Uvs() const { return vertices_->Uvs; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const Bounds& GetBounds() const { return bounds_; }
    size_t VertexCount() const { return vertices_->Positions.size(); }
    size_t TriangleCount() const { return indices_.size() / 3; }

private:
    struct Vertices {
        std::vector<Vec3> Positions;
        std::vector<Vec3> Normals;
        std::vector<Vec4> Colors;
        std::vector<Vec2> Uvs;
    };
    void KeepWholeTriangles();
    std::shared_ptr<const Vertices> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
};

} // namespace engine
