/*
 * Builds a Bullet capsule from a radius and a whole height, anew after each SetSize.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

void CapsuleCollider::SetSize(float radius, float height)
{
    Radius = radius;
    Height = height;
    Refresh();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape()
{
    float radius = std::max(Radius, 0.01f);
    // Bullet's height leaves out the caps: 1.8 with radius 0.3 gives 1.2. Below two radii it is 0,
    // a sphere.
    float cylinder = std::max(Height - 2.0f * radius, 0.0f);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

} // namespace engine
