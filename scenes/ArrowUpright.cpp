#include "scenes/ArrowUpright.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/level/Gameplay.h"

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
    // The top face leans towards the back of the bus, where the chase camera
    // is, whichever way the arrow points: pointing back at the camera it
    // would otherwise show its dark underside.
    engine::Vec3 back = -(yaw * engine::Vec3(0, 0, 1));
    if (game::Gameplay* bus = game::Gameplay::Instance.Get()) {
        const engine::Vec3 busForward = bus->GetTransform().Forward();
        if (std::hypot(busForward.x, busForward.z) > 0.05f)
            back = -glm::normalize(engine::Vec3(busForward.x, 0.0f, busForward.z));
    }
    const engine::Vec3 up(0, 1, 0);
    const engine::Quat lean = glm::angleAxis(glm::radians(LeanDegrees), glm::normalize(glm::cross(up, back)));
    GetTransform().SetRotation(lean * yaw);
    GetTransform().SetPosition(parent->Position() + engine::Vec3(0.0f, Lift, 0.0f));
}

} // namespace scenes
