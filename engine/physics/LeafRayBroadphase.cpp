#include "engine/physics/LeafRayBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <cmath>
#include <cstring>

namespace engine {

namespace {

bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool IsOrdered(const btVector3& v) { return !std::isnan(v.x()) && !std::isnan(v.y()) && !std::isnan(v.z()); }

} // namespace

btBroadphaseProxy* LeafRayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                                  int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher)
{
    known_ = false;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
}

void LeafRayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    known_ = false;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void LeafRayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher)
{
    known_ = false;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void LeafRayBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    known_ = false;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void LeafRayBroadphase::resetPool(btDispatcher* dispatcher)
{
    known_ = false;
    btDbvtBroadphase::resetPool(dispatcher);
}

bool LeafRayBroadphase::Leaves()
{
    if (known_)
        return usable_;
    known_ = true;
    usable_ = false;
    leaves_.clear();
    if (m_sets[0].m_leaves + m_sets[1].m_leaves > MaxLeaves)
        return false;
    // btDbvt::rayTestInternal's order: pop a node, push its first child then
    // its second.
    for (const btDbvt& set : m_sets) {
        if (!set.m_root)
            continue;
        stack_.clear();
        stack_.push_back(set.m_root);
        while (!stack_.empty()) {
            const btDbvtNode* node = stack_.back();
            stack_.pop_back();
            if (node->isinternal()) {
                stack_.push_back(node->childs[0]);
                stack_.push_back(node->childs[1]);
                continue;
            }
            // A box above holds no NaN unless a leaf's does (boxes are merged
            // by min and max): with none here, the ordering argument holds.
            if (!IsOrdered(node->volume.Mins()) || !IsOrdered(node->volume.Maxs()))
                return false;
            leaves_.push_back(node);
        }
    }
    usable_ = static_cast<int>(leaves_.size()) == m_sets[0].m_leaves + m_sets[1].m_leaves;
    return usable_;
}

void LeafRayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax)
{
    const btVector3& inverse = rayCallback.m_rayDirectionInverse;
    const bool isOrdered = IsFinite(rayFrom) && IsFinite(inverse) && inverse.x() != 0 && inverse.y() != 0 && inverse.z() != 0 &&
                           std::isfinite(rayCallback.m_lambda_max) && IsFinite(aabbMin) && IsFinite(aabbMax);
    if (!isOrdered || !Leaves()) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    // BroadphaseRayTester::Process for each leaf btDbvt::rayTestInternal
    // would reach, with its test of the leaf's box. (A callback may cast a
    // ray of its own, which reads the same list.)
    // A ray's box is (+0, +0, +0) at both corners, and x - +0 is x for
    // every x that is not NaN (-0 too): the leaves' boxes are then used as
    // they are.
    const btScalar zero[8] = {};
    const bool isRay = std::memcmp(&aabbMin[0], zero, 3 * sizeof(btScalar)) == 0 && std::memcmp(&aabbMax[0], zero, 3 * sizeof(btScalar)) == 0;
    for (size_t i = 0; i < leaves_.size(); ++i) {
        const btDbvtNode* leaf = leaves_[i];
        btVector3 bounds[2];
        if (isRay) {
            bounds[0] = leaf->volume.Mins();
            bounds[1] = leaf->volume.Maxs();
        } else {
            bounds[0] = leaf->volume.Mins() - aabbMax;
            bounds[1] = leaf->volume.Maxs() - aabbMin;
        }
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (btRayAabb2(rayFrom, inverse, rayCallback.m_signs, bounds, tmin, lambdaMin, rayCallback.m_lambda_max))
            rayCallback.process(static_cast<btDbvtProxy*>(leaf->data));
    }
}

} // namespace engine
