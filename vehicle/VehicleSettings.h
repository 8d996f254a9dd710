#pragma once
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "vehicle/DrivingTypes.h"

namespace engine {
class Runtime;
}

namespace vehicle {

class VehicleController;

// Process-wide settings of the package; a component on an object kept across
// scene loads. Get() finds it or creates the object "VehicleSettings".
class VehicleSettings : public engine::Behaviour {
public:
    static VehicleSettings& Get(engine::Runtime& rt);

    MobileControlScheme MobileController = MobileControlScheme::TouchButtons;
    engine::WeakRef<VehicleController> ActivePlayerVehicle;   // the bus the player drives
};

} // namespace vehicle
