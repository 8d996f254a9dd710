#pragma once
#include "engine/MathTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {
class TriangleGrid;
}

namespace engine {

// Static triangles and their bounding-volume tree, built once and never
// changed after. Any number of MeshColliders, in any number of scene loads
// and worlds, share one through a shared pointer: each collider puts its own
// scaled wrapper over the tree and nothing here is written once built, so
// reading it from several threads at a time is safe. The tree is built the
// first time it is asked for (a collider entering a world), once, whichever
// thread asks: a mesh that is kept but never placed costs no tree. Three
// indices per triangle (a trailing partial triangle is dropped); a mesh
// without triangles, or with an index past the vertices, collides with
// nothing.
class CollisionMesh {
public:
    static std::shared_ptr<const CollisionMesh> Build(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t TriangleCount() const { return indices_.size() / 3; }
    // True when the mesh collides with nothing (it never has a tree).
    bool IsEmpty() const { return !valid_; }
    // Builds the tree now if it is not built yet (to have it ready before
    // it is needed, on another thread, say).
    void BuildTree() const { Native(); }
    bool IsTreeBuilt() const;
    // The triangles' bytes and the tree's, once built.
    size_t MemoryBytes() const;

    // Bullet's shape over the triangles, unscaled, built on the first call;
    // null when empty. Shared: never scale it, change its margin or give it
    // a user pointer.
    btBvhTriangleMeshShape* Native() const;
    // The tree's leaves filed over the ground plane, built with the tree;
    // null when empty or not yet built.
    const TriangleGrid* Grid() const;

private:
    CollisionMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool valid_ = false;
    mutable std::once_flag built_;
    mutable std::atomic<bool> isBuilt_{false};
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshData_;   // points into the vectors above
    mutable std::unique_ptr<btBvhTriangleMeshShape> tree_;           // reads meshData_
    mutable std::unique_ptr<TriangleGrid> grid_;                     // reads tree_
};

} // namespace engine
