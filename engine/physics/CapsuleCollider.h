#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule (along the object's Y axis); Height is the whole
// length, caps included. Passengers walk in these.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height) : Radius(radius), Height(height) {}

    float Radius = 0.3f;
    float Height = 1.8f;
    void SetSize(float radius, float height);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
};

} // namespace engine
