#include "vehicle/ChaseCamera.h"

#include "engine/Runtime.h"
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
    if (!hasTarget_) {
        self.SetPosition(wanted);   // no swoop in from wherever the camera was
        hasTarget_ = true;
    } else {
        const float dt = static_cast<float>(GetRuntime().Clock().DeltaTime());
        const float follow = 1.0f - std::exp(-Smoothness * dt);
        self.SetPosition(glm::mix(self.Position(), wanted, follow));
    }
    self.LookAt(target.Position() + engine::Vec3(0.0f, LookHeight, 0.0f));
}

} // namespace vehicle
