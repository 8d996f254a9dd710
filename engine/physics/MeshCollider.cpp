#include "engine/physics/MeshCollider.h"

#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/TriangleGrid.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

namespace engine {

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : mesh_(CollisionMesh::Build(std::move(vertices), std::move(indices)))
{
}

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : mesh_(std::move(mesh)) {}

MeshCollider::~MeshCollider()
{
    // The wrapper points into the mesh, which may go with this collider.
    DropShape();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
{
    SetMesh(CollisionMesh::Build(std::move(vertices), std::move(indices)));
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh)
{
    bool was = BeginChange();
    mesh_ = std::move(mesh);
    EndChange(was);
}

const std::vector<Vec3>& MeshCollider::Vertices() const
{
    static const std::vector<Vec3> none;
    return mesh_ ? mesh_->Vertices() : none;
}

const std::vector<uint32_t>& MeshCollider::Indices() const
{
    static const std::vector<uint32_t> none;
    return mesh_ ? mesh_->Indices() : none;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape()
{
    if (!mesh_ || mesh_->IsEmpty())
        return std::make_unique<btEmptyShape>();
    // The base scales and marks the shape it is given: a wrapper of this
    // collider's own over the shared tree, which stays as it was built.
    btBvhTriangleMeshShape* tree = mesh_->Native();
    if (const TriangleGrid* grid = mesh_->Grid(); grid && grid->IsUsable())
        return std::make_unique<GriddedMeshShape>(tree, *grid);
    return std::make_unique<btScaledBvhTriangleMeshShape>(tree, btVector3(1, 1, 1));
}

} // namespace engine
