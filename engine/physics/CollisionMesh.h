#pragma once
#include "engine/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {

// Static triangles and their bounding-volume tree, built once and never
// changed after. Any number of MeshColliders, in any number of scene loads
// and worlds, share one through a shared pointer: each collider puts its own
// scaled wrapper over the tree and nothing here is written once built, so
// reading it from several threads at a time is safe. Three indices per
// triangle (a trailing partial triangle is dropped); a mesh without
// triangles, or with an index past the vertices, collides with nothing.
class CollisionMesh {
public:
    static std::shared_ptr<const CollisionMesh> Build(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t TriangleCount() const { return indices_.size() / 3; }
    // True when the mesh collides with nothing (no tree was built).
    bool IsEmpty() const { return tree_ == nullptr; }
    // The triangles' and the tree's bytes.
    size_t MemoryBytes() const;

    // Bullet's shape over the triangles, unscaled; null when empty. Shared:
    // never scale it, change its margin or give it a user pointer.
    btBvhTriangleMeshShape* Native() const { return tree_.get(); }

private:
    CollisionMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;   // points into the vectors above
    std::unique_ptr<btBvhTriangleMeshShape> tree_;           // reads meshData_
};

} // namespace engine
