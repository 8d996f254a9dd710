#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of Size (full lengths along the object's axes) around Center.
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f)) : Size(size) { Center = center; }

    Vec3 Size{1.0f};
    // Both take effect at once, also while in the world.
    void SetSize(const Vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
};

} // namespace engine
