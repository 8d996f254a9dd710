#pragma once
#include "engine/MathTypes.h"

namespace engine {

class Collider;
class PhysicsBody;

// The closest thing a ray met.
struct RaycastHit {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f};
    float Distance = 0.0f;
    Collider* HitCollider = nullptr;
    PhysicsBody* Body = nullptr;   // the body that collider belongs to, if any
};

} // namespace engine
