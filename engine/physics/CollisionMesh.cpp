/*
 * Holds checked triangles and, on the first call to Native, builds Bullet's tree over them and a
 * grid over the tree. Bullet reads the two vectors in place, so they must not change or move once
 * that is done. Grid and MemoryBytes do not build anything; they ask IsTreeBuilt before they touch
 * the tree or the grid.
 */
#include "engine/physics/CollisionMesh.h"

#include "engine/physics/TriangleGrid.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Bullet reads vertices as packed floats");

std::shared_ptr<const CollisionMesh> CollisionMesh::Build(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const CollisionMesh>(new CollisionMesh(std::move(vertices), std::move(indices)));
}

CollisionMesh::CollisionMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices))
{
    // The integer division rounds down: 8 indices become 8 / 3 * 3 = 6.
    indices_.resize(indices_.size() / 3 * 3);
    valid_ = !indices_.empty() && std::all_of(indices_.begin(), indices_.end(), [&](uint32_t i) { return i < vertices_.size(); });
}

btBvhTriangleMeshShape* CollisionMesh::Native() const
{
    if (!valid_)
        return nullptr;
    // Threads that arrive during the build wait here until it has finished, so the tree returned
    // below is complete for each of them.
    std::call_once(built_, [this] {
        // Bullet reads the vectors in place: Vec3 is three packed floats.
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices_.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
        mesh.m_triangleIndexStride = 3 * sizeof(uint32_t);
        mesh.m_numVertices = static_cast<int>(vertices_.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
        mesh.m_vertexStride = sizeof(Vec3);
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        meshData_ = std::make_unique<btTriangleIndexVertexArray>();
        meshData_->addIndexedMesh(mesh, PHY_INTEGER);
        tree_ = std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true, true);
        grid_ = std::make_unique<TriangleGrid>(*tree_);
        // Stored last: the release here pairs with the acquire in IsTreeBuilt, so a thread that
        // reads true without passing through call_once also sees the finished tree_ and grid_.
        isBuilt_.store(true, std::memory_order_release);
    });
    return tree_.get();
}

const TriangleGrid* CollisionMesh::Grid() const
{
    return IsTreeBuilt() ? grid_.get() : nullptr;
}

bool CollisionMesh::IsTreeBuilt() const { return isBuilt_.load(std::memory_order_acquire); }

CollisionMesh::~CollisionMesh()
{
    // The grid reads the tree, which reads meshData_, which reads the
    // vectors: in that order.
    grid_.reset();
    tree_.reset();
    meshData_.reset();
}

size_t CollisionMesh::MemoryBytes() const
{
    // Capacity rather than size, to count what the vectors really hold on to.
    size_t bytes = vertices_.capacity() * sizeof(Vec3) + indices_.capacity() * sizeof(uint32_t);
    if (IsTreeBuilt())
        if (const btOptimizedBvh* bvh = tree_->getOptimizedBvh())
            bytes += bvh->calculateSerializeBufferSize();
    if (IsTreeBuilt() && grid_)
        bytes += grid_->MemoryBytes();
    return bytes;
}

} // namespace engine
