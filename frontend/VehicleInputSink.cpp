#include "frontend/VehicleInputSink.h"

#include "engine/Runtime.h"
#include "vehicle/DrivingTypes.h"
#include "vehicle/ui/MobileDrivingControls.h"

namespace frontend {

void VehicleInputSink::Deliver(engine::Runtime& runtime, const DrivingAxes& axes)
{
    // Delivered every frame, zeros included: the controls hold the last value
    // until it changes, so a released key must be reported as released.
    auto* controls = runtime.FindFirst<vehicle::MobileDrivingControls>();
    if (!controls)
        return;
    vehicle::DrivingControls c;
    c.Gas = axes.Gas;
    c.Brake = axes.Brake;
    c.Steer = axes.Steer;
    c.Handbrake = axes.IsHandbrake;
    controls->SetExternalInput(c);
}

} // namespace frontend
