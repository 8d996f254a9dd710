#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine {

// Bullet's tree broadphase, with rays (and box casts) that test only the
// leaves while it holds few objects (the game's worlds hold some 5 to 20:
// the ground meshes, the bodies, the volumes), and hand the callback the
// same leaves in the same order as Bullet's walk. That walk goes down each
// of the two trees from its root, testing the ray against every box on the
// way, and hands on each leaf whose box passes. A box holds the boxes below
// it and the test only grows more lenient as the box grows (the same float
// steps on larger bounds), so a leaf whose own box passes has every box
// above it pass too: the leaves handed on are exactly those whose own box
// passes, in the order the walk meets them. That order (tree 0 then tree 1,
// a node's second child before its first) is kept in a list, made again
// after anything that can change the trees: a proxy made, moved or
// destroyed, the pair pass (which reorganises them), a reset.
//
// Bullet's own walk answers when the trees hold more than MaxLeaves objects
// (its pruning then pays), a box is NaN, or a ray's numbers are not finite
// (the argument above needs ordered numbers).
class LeafRayBroadphase : public btDbvtBroadphase {
public:
    static constexpr int MaxLeaves = 64;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

private:
    // The leaves in the walk's order, or false when Bullet must walk.
    bool Leaves();

    bool known_ = false;    // leaves_ and usable_ stand for the trees as they are
    bool usable_ = false;
    std::vector<const btDbvtNode*> leaves_;
    std::vector<const btDbvtNode*> stack_;
};

} // namespace engine
