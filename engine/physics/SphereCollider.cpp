/*
 * Keeps the radius and builds Bullet's sphere from it, at no less than 0.01, so zero or a negative
 * radius still gives a shape.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float radius)
{
    Radius = radius;
    Refresh();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape()
{
    return std::make_unique<btSphereShape>(std::max(Radius, 0.01f));
}

} // namespace engine
