/*
 * Finds a spot with an open sight line by casting from the looked-at point out to each candidate,
 * in order, and stopping at the first that is clear. Places and LookAt go to world space first,
 * where the ray and the final position both live.
 */
#include "vehicle/CameraClearance.h"

#include "engine/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

engine::Vec3 ClearOfScenery(const engine::PhysicsWorld& physics, engine::Vec3 target, engine::Vec3 wanted,
                            float margin, bool* isClear)
{
    const engine::Vec3 line = wanted - target;
    const float length = glm::length(line);
    engine::RaycastHit hit;
    // The length test comes first: it spares a ray without direction and keeps the divisions by
    // length below from meeting zero.
    const bool clear = length < 1e-4f || !physics.RaycastScenery(target, line, length, hit);
    if (isClear)
        *isClear = clear;
    if (clear)
        return wanted;
    // Back off along the line far enough to keep `margin` from the surface
    // itself, so a wall met at a glancing angle does not cut the near plane.
    const float facing = std::max(std::abs(glm::dot(line / length, hit.Normal)), 0.25f);
    // With margin 0.5, a hit at 4 m and facing 0.5, the camera stops at 4 - 0.5 / 0.5 = 3 m.
    return target + line * (std::max(hit.Distance - margin / facing, 0.0f) / length);
}

void CameraClearance::Place()
{
    if (Places.empty())
        return;
    engine::Transform& self = GetTransform();
    const engine::Transform* parent = self.Parent();
    auto toWorld = [parent](engine::Vec3 local) { return parent ? parent->TransformPoint(local) : local; };
    const engine::PhysicsWorld& physics = GetRuntime().Physics();
    const engine::Vec3 target = toWorld(LookAt);

    engine::Vec3 at{0.0f};
    chosen_ = static_cast<int>(Places.size());
    for (size_t i = 0; i < Places.size(); ++i) {
        bool clear = false;
        at = ClearOfScenery(physics, target, toWorld(Places[i]), Margin, &clear);
        if (clear) {
            chosen_ = static_cast<int>(i);
            break;
        }
    }
    self.SetPosition(at);
    self.LookAt(target);
}

} // namespace vehicle
