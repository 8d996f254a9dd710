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
    // How far back the chase camera sits, 0 close to 1 far (ChaseCamera).
    // Kept for the run only: it is a matter of taste at the window, not progress.
    float ChaseZoom = 1.0f;
};

} // namespace vehicle
