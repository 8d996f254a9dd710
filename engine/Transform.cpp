#include "engine/Transform.h"

#include "engine/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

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

namespace {
// Bitwise, so that -0 and NaN count as changes and the cache never returns
// anything but what a fresh computation would.
template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

Mat4 Transform::WorldMatrix() const
{
    return CachedWorldMatrix();
}

const Mat4& Transform::CachedWorldMatrix() const
{
    const Transform* p = Parent();
    const bool localSame = hasCache_ && cachedUnderParent_ == (p != nullptr) && SameBits(LocalPosition, cachedPosition_) &&
                           SameBits(LocalRotation, cachedRotation_) && SameBits(LocalScale, cachedScale_);
    if (p) {
        const Mat4& parentWorld = p->CachedWorldMatrix();
        if (localSame && SameBits(parentWorld, cachedParentWorld_))
            return cachedWorld_;
        cachedParentWorld_ = parentWorld;
        cachedWorld_ = parentWorld * LocalMatrix();
    } else {
        if (localSame)
            return cachedWorld_;
        cachedWorld_ = LocalMatrix();
    }
    hasInverse_ = false;
    cachedPosition_ = LocalPosition;
    cachedRotation_ = LocalRotation;
    cachedScale_ = LocalScale;
    cachedUnderParent_ = p != nullptr;
    hasCache_ = true;
    return cachedWorld_;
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
    // The inverse goes with the cached matrix: the same bits as inverting it
    // afresh, without doing so for every point while the object stays put.
    const Mat4& matrix = CachedWorldMatrix();
    if (!hasInverse_) {
        cachedInverse_ = glm::inverse(matrix);
        hasInverse_ = true;
    }
    return Vec3(cachedInverse_ * Vec4(world, 1.0f));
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
