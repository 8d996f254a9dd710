#pragma once
#include "engine/MathTypes.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// World values are derived by walking up the parent chain on demand.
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
    SceneObject& owner_;
};

} // namespace engine
