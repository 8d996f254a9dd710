#pragma once
#include "engine/WeakRef.h"
#include "frontend/DrivingAxes.h"

namespace engine {
class Runtime;
}
namespace vehicle {
class MobileDrivingControls;
}

namespace frontend {

// Hands keyboard and gamepad driving to the on-screen driving controls as
// the player's input (eased there by the bus's speed).
class VehicleInputSink {
public:
    // Delivers the axes when they change (a released key is one change to
    // zero), or when the scene brings new driving controls; otherwise leaves
    // whatever else drives the controls (a scenario script) alone.
    void Deliver(engine::Runtime& runtime, const DrivingAxes& axes);

private:
    engine::WeakRef<vehicle::MobileDrivingControls> target_;
    DrivingAxes last_;
    bool hasDelivered_ = false;
};

} // namespace frontend
