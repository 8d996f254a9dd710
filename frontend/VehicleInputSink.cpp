#include "frontend/VehicleInputSink.h"

#include "engine/Runtime.h"
#include "vehicle/DrivingTypes.h"
#include "vehicle/ui/MobileDrivingControls.h"

namespace frontend {

void VehicleInputSink::Deliver(engine::Runtime& runtime, const DrivingAxes& axes)
{
    // The controls hold the last value until it changes, so a released key
    // must be reported once as released; an unchanged state is not repeated.
    auto* controls = runtime.FindFirst<vehicle::MobileDrivingControls>();
    if (!controls)
        return;
    const bool same = hasDelivered_ && target_.Get() == controls && axes.Gas == last_.Gas && axes.Brake == last_.Brake
                      && axes.Steer == last_.Steer && axes.IsHandbrake == last_.IsHandbrake;
    if (same)
        return;
    target_ = engine::WeakRef<vehicle::MobileDrivingControls>::From(controls);
    last_ = axes;
    hasDelivered_ = true;
    vehicle::DrivingControls c;
    c.Gas = axes.Gas;
    c.Brake = axes.Brake;
    c.Steer = axes.Steer;
    c.Handbrake = axes.IsHandbrake;
    controls->SetPlayerInput(c);
}

} // namespace frontend
