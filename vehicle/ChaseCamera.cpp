#include "vehicle/ChaseCamera.h"

#include "engine/Runtime.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <cmath>

namespace vehicle {

void ChaseCamera::OnLateUpdate()
{
    VehicleController* bus = VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    if (!bus) {
        hasTarget_ = false;
        return;
    }
    const engine::Transform& target = bus->GetTransform();
    // Behind the bus along its heading, ignoring its pitch and roll.
    engine::Vec3 forward = target.Forward();
    forward.y = 0.0f;
    forward = glm::dot(forward, forward) > 1e-6f ? glm::normalize(forward) : engine::Vec3(0, 0, 1);
    const engine::Vec3 wanted = target.Position() - forward * Distance + engine::Vec3(0.0f, Height, 0.0f);

    engine::Transform& self = GetTransform();
    engine::Vec3 at = wanted;
    if (!hasTarget_) {
        hasTarget_ = true;   // no swoop in from wherever the camera was
    } else {
        const float dt = static_cast<float>(GetRuntime().Clock().DeltaTime());
        const float follow = 1.0f - std::exp(-Smoothness * dt);
        at = glm::mix(self.Position(), wanted, follow);
    }
    // A wall or a hillside between the bus and the camera pulls the camera
    // in front of it (round a city corner, the lagging camera would
    // otherwise swing into the buildings); it eases back out once clear.
    const engine::Vec3 look = target.Position() + engine::Vec3(0.0f, LookHeight, 0.0f);
    self.SetPosition(ClearOfScenery(GetRuntime().Physics(), look, at, WallMargin));
    self.LookAt(look);
}

} // namespace vehicle
