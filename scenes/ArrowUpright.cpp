#include "scenes/ArrowUpright.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <cmath>

namespace scenes {

void ArrowUpright::Level()
{
    engine::Transform* parent = GetTransform().Parent();
    if (!parent)
        return;
    const engine::Vec3 forward = parent->Forward();
    if (std::hypot(forward.x, forward.z) > 0.05f)
        heading_ = std::atan2(forward.x, forward.z);
    const engine::Quat yaw = glm::angleAxis(heading_, engine::Vec3(0, 1, 0));
    // A turn about +X by a negative angle lifts +Z.
    const engine::Quat lean = glm::angleAxis(glm::radians(-NoseUpDegrees), engine::Vec3(1, 0, 0));
    GetTransform().SetRotation(yaw * lean);
    GetTransform().SetPosition(parent->Position() + engine::Vec3(0.0f, Lift, 0.0f));
}

} // namespace scenes
