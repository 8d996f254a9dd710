#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

namespace vehicle {

// Follows the player's bus (VehicleSettings' ActivePlayerVehicle) from behind
// and above, easing towards its place, and looks at the bus; scenery in the
// way pulls it in. Moves only its own object; the scene puts the render
// camera on it.
class ChaseCamera : public engine::Behaviour {
public:
    float Distance = 14.0f;     // metres behind the bus
    float Height = 5.0f;        // metres above the bus's origin
    float LookHeight = 1.5f;    // the point looked at, above the bus's origin
    float Smoothness = 4.0f;    // per second; higher follows more tightly
    float WallMargin = 0.5f;    // metres kept in front of scenery in the way

    void OnLateUpdate() override;

private:
    bool hasTarget_ = false;
};

} // namespace vehicle
