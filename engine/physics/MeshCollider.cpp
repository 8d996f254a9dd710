#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

namespace engine {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Bullet reads vertices as packed floats");

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices))
{
    indices_.resize(indices_.size() / 3 * 3);
}

MeshCollider::~MeshCollider()
{
    // The shape points into meshData_, which goes first.
    DropShape();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
{
    bool was = BeginChange();
    meshData_.reset();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    indices_.resize(indices_.size() / 3 * 3);
    EndChange(was);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape()
{
    meshData_.reset();
    size_t triangles = indices_.size() / 3;
    bool valid = triangles > 0;
    for (uint32_t i : indices_)
        valid = valid && i < vertices_.size();
    if (!valid)
        return std::make_unique<btEmptyShape>();
    // Bullet reads the vectors in place: Vec3 is three packed floats.
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    mesh.m_triangleIndexStride = 3 * sizeof(uint32_t);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    mesh.m_vertexStride = sizeof(Vec3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    meshData_ = std::make_unique<btTriangleIndexVertexArray>();
    meshData_->addIndexedMesh(mesh, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true, true);
}

} // namespace engine
