#include "frontend/VehicleInputSink.h"

#include "engine/Runtime.h"

namespace frontend {

void VehicleInputSink::Deliver(engine::Runtime& runtime, const DrivingAxes& axes)
{
    // The vehicle package's driving controls are not in the build yet; until
    // they are, keyboard and gamepad driving stop here.
    (void)runtime;
    (void)axes;
}

} // namespace frontend
