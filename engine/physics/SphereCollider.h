/*
 * A ball-shaped collider, radius 0.5 unless given; SetRadius also calls Refresh, which a plain
 * write to Radius does not.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : Radius(radius) {}

    float Radius = 0.5f;
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
};

} // namespace engine
