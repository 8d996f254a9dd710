/*
 * Gives Bullet a box built from full lengths; resizing rebuilds it through the base's Refresh.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

namespace engine {

void BoxCollider::SetSize(const Vec3& size)
{
    Size = size;
    Refresh();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape()
{
    // Bullet takes half extents: a Size of (2, 0, 4) is raised to (2, 0.01, 4) and becomes (1,
    // 0.005, 2).
    return std::make_unique<btBoxShape>(ToBullet(glm::max(Size, Vec3(0.01f)) * 0.5f));
}

} // namespace engine
