#pragma once
#include "engine/MathTypes.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// World values are derived by walking up the parent chain on demand. The
// world matrix is cached: it is recomputed only when the local values or
// the parent's world matrix differ, bit for bit, from those it was made
// from, so writing the public fields directly is always seen, and an
// unchanged chain costs a few comparisons instead of matrix products.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 LocalPosition{0.0f};
    Quat LocalRotation = IdentityRotation();
    Vec3 LocalScale{1.0f};

    SceneObject& Owner() const { return owner_; }
    Transform* Parent() const;

    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Turns the object so its forward (+Z) axis points at a world position.
    void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));

private:
    const Mat4& CachedWorldMatrix() const;

    SceneObject& owner_;
    // What the cached world matrix was made from.
    mutable Vec3 cachedPosition_{0.0f};
    mutable Quat cachedRotation_ = IdentityRotation();
    mutable Vec3 cachedScale_{1.0f};
    mutable Mat4 cachedParentWorld_{1.0f};
    mutable Mat4 cachedWorld_{1.0f};
    mutable Mat4 cachedInverse_{1.0f};   // of cachedWorld_, once asked for
    mutable bool hasCache_ = false;
    mutable bool hasInverse_ = false;
    mutable bool cachedUnderParent_ = false;
};

} // namespace engine
