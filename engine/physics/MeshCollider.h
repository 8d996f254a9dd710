#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A static triangle mesh (ground, roads, kerbs) in the object's local space;
// three indices per triangle. Meant for scenery: Bullet does not collide
// moving bodies made of triangle meshes properly.
//
// The triangles and their tree live in a CollisionMesh. Handed one, the
// collider shares it (scenery built once and placed in every load); handed
// triangles, it builds a private one. The object's scale is applied by a
// wrapper of the collider's own, so a scaled collider never rebuilds a tree.
class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh);
    ~MeshCollider() override;

    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    // Null for a collider that was never given a mesh.
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
    const std::vector<Vec3>& Vertices() const;
    const std::vector<uint32_t>& Indices() const;
    size_t TriangleCount() const { return mesh_ ? mesh_->TriangleCount() : 0; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    std::shared_ptr<const CollisionMesh> mesh_;
};

} // namespace engine
