#include "engine/physics/LeafRayTest.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <array>
#include <cmath>

namespace engine {

namespace {

bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool IsOrdered(const btVector3& v) { return !std::isnan(v.x()) && !std::isnan(v.y()) && !std::isnan(v.z()); }

} // namespace

bool LeafRayTest(const btDbvtBroadphase& broadphase, const btVector3& rayFromWorld, const btVector3& rayToWorld,
                 btCollisionWorld::RayResultCallback& callback)
{
    const btDbvt* sets[2] = {&broadphase.m_sets[0], &broadphase.m_sets[1]};
    if (sets[0]->m_leaves + sets[1]->m_leaves > LeafRayTestMaxLeaves)
        return false;
    if (!IsFinite(rayFromWorld) || !IsFinite(rayToWorld))
        return false;

    // btCollisionWorld::rayTest's btSingleRayCallback, as it sets the ray up.
    btTransform rayFromTrans;
    rayFromTrans.setIdentity();
    rayFromTrans.setOrigin(rayFromWorld);
    btTransform rayToTrans;
    rayToTrans.setIdentity();
    rayToTrans.setOrigin(rayToWorld);
    btVector3 rayDir = (rayToWorld - rayFromWorld);
    rayDir.normalize();
    btVector3 rayDirectionInverse;
    rayDirectionInverse[0] = rayDir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[0];
    rayDirectionInverse[1] = rayDir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[1];
    rayDirectionInverse[2] = rayDir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[2];
    unsigned int signs[3];
    signs[0] = rayDirectionInverse[0] < 0.0;
    signs[1] = rayDirectionInverse[1] < 0.0;
    signs[2] = rayDirectionInverse[2] < 0.0;
    const btScalar lambdaMax = rayDir.dot(rayToWorld - rayFromWorld);
    if (!IsFinite(rayDirectionInverse) || !std::isfinite(lambdaMax))
        return false;

    // The leaves whose boxes pass, tree 0 then tree 1, each in the order of
    // btDbvt::rayTestInternal's walk (a node's second child before its
    // first). The walk depends on the ray alone, not on what the callback
    // has found, so the leaves can be gathered before any is handed on.
    // A tree of n leaves has 2n - 1 nodes, and the stack never holds more.
    std::array<const btDbvtNode*, 2 * LeafRayTestMaxLeaves> stack;
    std::array<const btDbvtNode*, LeafRayTestMaxLeaves> passed;
    int passedCount = 0;
    const btVector3 aabbMin(0, 0, 0);
    const btVector3 aabbMax(0, 0, 0);
    for (const btDbvt* set : sets) {
        if (!set->m_root)
            continue;
        int depth = 0;
        stack[depth++] = set->m_root;
        do {
            const btDbvtNode* node = stack[--depth];
            if (node->isinternal()) {
                if (depth + 2 > static_cast<int>(stack.size()))
                    return false;
                stack[depth++] = node->childs[0];
                stack[depth++] = node->childs[1];
                continue;
            }
            // A box above holds no NaN unless a leaf's does (boxes are merged
            // by min and max): with none here, the ordering argument holds.
            if (!IsOrdered(node->volume.Mins()) || !IsOrdered(node->volume.Maxs()))
                return false;
            btVector3 bounds[2];
            bounds[0] = node->volume.Mins() - aabbMax;
            bounds[1] = node->volume.Maxs() - aabbMin;
            btScalar tmin = 1.f, lambdaMin = 0.f;
            if (btRayAabb2(rayFromWorld, rayDirectionInverse, signs, bounds, tmin, lambdaMin, lambdaMax)) {
                if (passedCount == static_cast<int>(passed.size()))
                    return false;
                passed[passedCount++] = node;
            }
        } while (depth);
    }

    // btSingleRayCallback::process for each.
    for (int i = 0; i < passedCount; ++i) {
        // Bullet stops testing once a hit at the ray's start is found.
        if (callback.m_closestHitFraction == btScalar(0.f))
            break;
        const auto* proxy = static_cast<const btBroadphaseProxy*>(passed[i]->data);
        auto* collisionObject = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (callback.needsCollision(collisionObject->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(rayFromTrans, rayToTrans, collisionObject, collisionObject->getCollisionShape(),
                                            collisionObject->getWorldTransform(), callback);
    }
    return true;
}

} // namespace engine
