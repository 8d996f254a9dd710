#pragma once
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

// A static triangle mesh (ground, roads, kerbs) in the object's local space;
// three indices per triangle. Meant for scenery: Bullet does not collide
// moving bodies made of triangle meshes properly.
class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    ~MeshCollider() override;

    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t TriangleCount() const { return indices_.size() / 3; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;   // points into the vectors above
};

} // namespace engine
