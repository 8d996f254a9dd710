#include "engine/Transform.h"

#include "engine/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::Parent() const
{
    SceneObject* p = owner_.Parent();
    return p ? &p->GetTransform() : nullptr;
}

Mat4 Transform::LocalMatrix() const
{
    Mat4 m = glm::translate(Mat4(1.0f), LocalPosition);
    m *= glm::toMat4(LocalRotation);
    return glm::scale(m, LocalScale);
}

Mat4 Transform::WorldMatrix() const
{
    const Transform* p = Parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::Position() const
{
    const Transform* p = Parent();
    return p ? p->TransformPoint(LocalPosition) : LocalPosition;
}

Quat Transform::Rotation() const
{
    const Transform* p = Parent();
    return p ? glm::normalize(p->Rotation() * LocalRotation) : LocalRotation;
}

void Transform::SetPosition(const Vec3& world)
{
    const Transform* p = Parent();
    LocalPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quat& world)
{
    const Transform* p = Parent();
    LocalRotation = p ? glm::normalize(glm::inverse(p->Rotation()) * world) : glm::normalize(world);
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
    return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up)
{
    Vec3 dir = worldTarget - Position();
    if (glm::dot(dir, dir) < 1e-10f)
        return;
    dir = glm::normalize(dir);
    Vec3 u = up;
    if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f)
        u = Vec3(0, 0, 1);
    // quatLookAtLH maps +Z onto dir, which is the forward axis used here.
    SetRotation(glm::quatLookAtLH(dir, u));
}

} // namespace engine
