#include "vehicle/VehicleSettings.h"

#include "engine/Runtime.h"

namespace vehicle {

VehicleSettings& VehicleSettings::Get(engine::Runtime& rt)
{
    if (engine::SceneObject* holder = rt.FindRoot("VehicleSettings"))
        if (auto* settings = holder->GetComponent<VehicleSettings>())
            return *settings;
    engine::SceneObject& holder = rt.CreateObject("VehicleSettings");
    rt.KeepAcrossLoads(holder);
    return holder.AddComponent<VehicleSettings>();
}

} // namespace vehicle
