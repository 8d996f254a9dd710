#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <vector>

namespace world {

// Triangles for a static mesh collider: what the bus drives on and bumps into.
struct CollisionMesh {
    std::vector<engine::Vec3> Vertices;
    std::vector<uint32_t> Indices;

    size_t TriangleCount() const { return Indices.size() / 3; }
    void Append(const engine::Mesh& mesh);
};

} // namespace world
