#pragma once
#include "frontend/DrivingAxes.h"

namespace engine {
class Runtime;
}

namespace frontend {

// Hands the keyboard's and gamepads' driving to the active on-screen driving
// controls, which combine it with touch (the stronger of the two wins), so
// every device drives the bus through the same path.
class VehicleInputSink {
public:
    static void Deliver(engine::Runtime& runtime, const DrivingAxes& axes);
};

} // namespace frontend
