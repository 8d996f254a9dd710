#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace engine {

class TriangleGrid;

// A mesh collider's scaled shape over a shared tree whose leaves are also
// filed in a TriangleGrid: contact queries (processAllTriangles) and ray
// tests (RayTest) go through the grid and give Bullet's own answers, call for
// call, at a fraction of the tree walk's cost.
class GriddedMeshShape : public btScaledBvhTriangleMeshShape {
public:
    GriddedMeshShape(btBvhTriangleMeshShape* mesh, const TriangleGrid& grid);

    // The shape when `shape` is one of these, else null.
    static const GriddedMeshShape* From(const btCollisionShape* shape);

    // What btCollisionWorld::rayTestSingle reports to `callback` for a ray
    // from `rayFrom` to `rayTo` (world space) against `object`, which has
    // this shape; the same calls with the same numbers.
    void RayTest(const btCollisionObject& object, const btVector3& rayFrom, const btVector3& rayTo,
                 btCollisionWorld::RayResultCallback& callback) const;

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

    // btScaledBvhTriangleMeshShape::getAabb's numbers, with the mesh's own
    // box (scaled, with its margin) worked out once per scaling instead of
    // on every call (the shared mesh's box and margin never change): a
    // body's contact test against the mesh asks for it once for the body
    // and once for each of its parts, every step.
    void getAabb(const btTransform& trans, btVector3& aabbMin, btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override;

private:
    void NoteLocalBox();

    const TriangleGrid& grid_;
    btVector3 boxCenter_{0, 0, 0};
    btVector3 boxHalfExtents_{0, 0, 0};
};

} // namespace engine
