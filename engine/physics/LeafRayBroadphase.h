#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

class btDbvtBroadphase;

namespace engine {

// btCollisionWorld::rayTest over a btDbvtBroadphase, with the same calls to
// the callback in the same order, for a broadphase of few objects (the
// game's worlds hold some 5 to 20: the ground meshes, the bodies, the
// volumes). Bullet walks each of the broadphase's two trees from its root,
// testing the ray against every box on the way, and hands each leaf whose box
// passes to the callback. A box holds the boxes below it and the test only
// grows more lenient as the box grows (the same float steps on larger
// bounds), so a leaf whose own box passes has every box above it pass too:
// the leaves Bullet hands on are exactly those whose own box passes, in the
// order the walk meets them. Here the trees are walked in that order without
// the boxes above the leaves, and only the leaves are tested.
//
// False, having called nothing, when the broadphase holds more than
// MaxLeaves objects (the walk's pruning then pays), or a number met is not
// finite (the argument above needs ordered numbers): the caller then asks
// Bullet.
constexpr int LeafRayTestMaxLeaves = 64;
bool LeafRayTest(const btDbvtBroadphase& broadphase, const btVector3& rayFromWorld, const btVector3& rayToWorld,
                 btCollisionWorld::RayResultCallback& callback);

} // namespace engine
