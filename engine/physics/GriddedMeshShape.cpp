/*
 * Acts as Bullet's scaled triangle mesh shape, but finds its triangles through a TriangleGrid.
 * Rays and query boxes are divided by the scaling to reach the grid's unscaled space, and two
 * small adapters carry the hits and triangles back to the caller's space. The scaled local box is
 * worked out ahead of time, so getAabb only has to place it; it must be noted again after each
 * change of scaling, which setLocalScaling does. The mesh is borrowed and must outlive the shape.
 */
#include "engine/physics/GriddedMeshShape.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/TriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {

namespace {

// Bullet's own adapters, as btCollisionWorld and btScaledBvhTriangleMeshShape
// define them: a triangle hit reported to a ray's result callback with its
// normal turned into world space, and triangles handed on scaled.
struct BridgeRay : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* Result;
    const btCollisionObject* Object;
    btTransform ObjectTransform;

    // The result callback's own flags go to the base, so options such as back-face culling hold
    // here as well.
    BridgeRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* result, const btCollisionObject* object,
              const btTransform& objectTransform)
        : btTriangleRaycastCallback(from, to, result->m_flags), Result(result), Object(object), ObjectTransform(objectTransform)
    {
    }
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override
    {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        // Only the basis is applied: a normal is a direction, and the object's position must not
        // shift it.
        btVector3 hitNormalWorld = ObjectTransform.getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(Object, &shapeInfo, hitNormalWorld, hitFraction);
        // The true says that the normal is already in world space. Bullet's base class takes the
        // returned value as its new hit fraction, which shortens the ray for the triangles still
        // to come.
        return Result->addSingleResult(rayResult, true);
    }
};

struct ScaledTriangles : btTriangleCallback {
    btTriangleCallback* Original;
    btVector3 Scaling;
    ScaledTriangles(btTriangleCallback* original, const btVector3& scaling) : Original(original), Scaling(scaling) {}
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        // The caller's corners are left as they were. The copy lives only for this call, so
        // Original must not keep the pointer.
        btVector3 scaled[3];
        scaled[0] = triangle[0] * Scaling;
        scaled[1] = triangle[1] * Scaling;
        scaled[2] = triangle[2] * Scaling;
        Original->processTriangle(&scaled[0], partId, triangleIndex);
    }
};

} // namespace

GriddedMeshShape::GriddedMeshShape(btBvhTriangleMeshShape* mesh, const TriangleGrid& grid)
    : btScaledBvhTriangleMeshShape(mesh, btVector3(1, 1, 1)), grid_(grid)
{
    setUserIndex(physics_internal::GriddedMesh);
    // A base constructor cannot reach this class's setLocalScaling, so the first box has to be
    // noted here.
    NoteLocalBox();
}

const GriddedMeshShape* GriddedMeshShape::From(const btCollisionShape* shape)
{
    // Bullet's own scaled meshes have the same shape type, so the constructor's tag is needed as
    // well before the static cast can be relied on.
    if (!shape || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE || shape->getUserIndex() != physics_internal::GriddedMesh)
        return nullptr;
    return static_cast<const GriddedMeshShape*>(shape);
}

void GriddedMeshShape::RayTest(const btCollisionObject& object, const btVector3& rayFrom, const btVector3& rayTo,
                               btCollisionWorld::RayResultCallback& callback) const
{
    // btCollisionWorld::rayTestSingleInternal's way with a scaled mesh: the
    // ray into the object's space, then unscaled, then down the tree.
    const btTransform& objectTransform = object.getWorldTransform();
    btTransform worldToObject = objectTransform.inverse();
    btVector3 rayFromLocal = worldToObject * rayFrom;
    btVector3 rayToLocal = worldToObject * rayTo;
    btVector3 scale = getLocalScaling();
    // Both ends are divided alike, so fractions along the ray stay the same: at scale 2 a ray from
    // y = 10 to -10 becomes 5 to -5, and a hit at y = 0 is at 0.5 in both. The fraction can
    // therefore be reported unconverted. No scaling component may be zero.
    btVector3 rayFromLocalScaled = rayFromLocal / scale;
    btVector3 rayToLocalScaled = rayToLocal / scale;
    BridgeRay bridge(rayFromLocalScaled, rayToLocalScaled, &callback, &object, objectTransform);
    // Starting from the closest hit so far makes the ray pass over triangles that lie beyond it.
    bridge.m_hitFraction = callback.m_closestHitFraction;
    grid_.Raycast(bridge, rayFromLocalScaled, rayToLocalScaled);
}

void GriddedMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    // btScaledBvhTriangleMeshShape::processAllTriangles, with the grid for the walk.
    const btVector3& m_localScaling = getLocalScaling();
    // The box goes in unscaled and the triangles come out scaled, so the caller deals with its own
    // space on both sides.
    ScaledTriangles scaledCallback(callback, m_localScaling);
    btVector3 invLocalScaling(1.f / m_localScaling.getX(), 1.f / m_localScaling.getY(), 1.f / m_localScaling.getZ());
    btVector3 scaledAabbMin, scaledAabbMax;
    // A negative scaling flips its axis, so the low end then comes from the box's high end: at -2,
    // a range of 2 to 6 becomes -3 to -1. Without the swap the box would be inside out.
    scaledAabbMin[0] = m_localScaling.getX() >= 0. ? aabbMin[0] * invLocalScaling[0] : aabbMax[0] * invLocalScaling[0];
    scaledAabbMin[1] = m_localScaling.getY() >= 0. ? aabbMin[1] * invLocalScaling[1] : aabbMax[1] * invLocalScaling[1];
    scaledAabbMin[2] = m_localScaling.getZ() >= 0. ? aabbMin[2] * invLocalScaling[2] : aabbMax[2] * invLocalScaling[2];
    // btVector3's default constructor leaves its numbers unset, so the spare fourth one is
    // cleared.
    scaledAabbMin[3] = 0;
    scaledAabbMax[0] = m_localScaling.getX() <= 0. ? aabbMin[0] * invLocalScaling[0] : aabbMax[0] * invLocalScaling[0];
    scaledAabbMax[1] = m_localScaling.getY() <= 0. ? aabbMin[1] * invLocalScaling[1] : aabbMax[1] * invLocalScaling[1];
    scaledAabbMax[2] = m_localScaling.getZ() <= 0. ? aabbMin[2] * invLocalScaling[2] : aabbMax[2] * invLocalScaling[2];
    scaledAabbMax[3] = 0;
    grid_.ProcessOverlapping(scaledCallback, scaledAabbMin, scaledAabbMax);
}

void GriddedMeshShape::setLocalScaling(const btVector3& scaling)
{
    // The base has to store the scaling first, because NoteLocalBox reads it back from there.
    btScaledBvhTriangleMeshShape::setLocalScaling(scaling);
    NoteLocalBox();
}

void GriddedMeshShape::NoteLocalBox()
{
    // As Bullet's getAabb works them out, step for step.
    const btBvhTriangleMeshShape* mesh = getChildShape();
    const btVector3& scaling = btScaledBvhTriangleMeshShape::getLocalScaling();
    btVector3 localAabbMin = mesh->getLocalAabbMin();
    btVector3 localAabbMax = mesh->getLocalAabbMax();
    const btVector3 tmpLocalAabbMin = localAabbMin * scaling;
    const btVector3 tmpLocalAabbMax = localAabbMax * scaling;
    // Ends scaled by a negative number trade places: at -2, a range of 1 to 3 scales to -2 and -6,
    // and picking by sign gives -6 to -2, so a center of -4 and a half extent of 2.
    localAabbMin[0] = (scaling.getX() >= 0.) ? tmpLocalAabbMin[0] : tmpLocalAabbMax[0];
    localAabbMin[1] = (scaling.getY() >= 0.) ? tmpLocalAabbMin[1] : tmpLocalAabbMax[1];
    localAabbMin[2] = (scaling.getZ() >= 0.) ? tmpLocalAabbMin[2] : tmpLocalAabbMax[2];
    localAabbMax[0] = (scaling.getX() <= 0.) ? tmpLocalAabbMin[0] : tmpLocalAabbMax[0];
    localAabbMax[1] = (scaling.getY() <= 0.) ? tmpLocalAabbMin[1] : tmpLocalAabbMax[1];
    localAabbMax[2] = (scaling.getZ() <= 0.) ? tmpLocalAabbMin[2] : tmpLocalAabbMax[2];
    btVector3 localHalfExtents = btScalar(0.5) * (localAabbMax - localAabbMin);
    const btScalar margin = mesh->getMargin();
    // Added after the scaling, so the margin keeps its size whatever the scale: 2 with a margin of
    // 0.04 gives 2.04. A margin changed later would not show until the next scaling.
    localHalfExtents += btVector3(margin, margin, margin);
    boxHalfExtents_ = localHalfExtents;
    boxCenter_ = btScalar(0.5) * (localAabbMax + localAabbMin);
}

void GriddedMeshShape::getAabb(const btTransform& trans, btVector3& aabbMin, btVector3& aabbMax) const
{
    const btMatrix3x3 abs_b = trans.getBasis().absolute();
    const btVector3 center = trans(boxCenter_);
    // Each world axis sums the half extents weighted by the absolute rotation, which gives the
    // upright box around the turned one: (2, 1, 1) turned 90 degrees about z becomes (1, 2, 1).
    const btVector3 extent = boxHalfExtents_.dot3(abs_b[0], abs_b[1], abs_b[2]);
    aabbMin = center - extent;
    aabbMax = center + extent;
}

} // namespace engine
