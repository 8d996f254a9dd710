/*
 * Each update sets the position afresh from the bus, its velocity and Offset, so no drift builds
 * up.
 */
#include "vehicle/FollowPlayerVehicle.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

namespace vehicle {

void FollowPlayerVehicle::Follow()
{
    VehicleController* bus = VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    if (!bus)
        return;
    engine::Vec3 lead{0.0f};
    if (const auto* body = bus->Owner().GetComponent<engine::PhysicsBody>()) {
        lead = body->GetVelocity() * LeadSeconds;
        // Only level motion leads; otherwise a bus dropping over a crest would pull the object
        // down with it.
        lead.y = 0.0f;
    }
    GetTransform().SetPosition(bus->GetTransform().Position() + Offset + lead);
}

} // namespace vehicle
