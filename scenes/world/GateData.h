#pragma once
#include "engine/MathTypes.h"
#include "scenes/world/TriggerBox.h"

namespace world {

// A barrier across the road. Heading is the way the route drives through it.
// Its trigger reaches TriggerBefore metres before the arm and TriggerAfter
// metres past it, so the arm stays up until the whole bus is through.
struct GateData {
    engine::Vec3 Position{0.0f};
    float Heading = 0.0f;
    float Width = 9.0f;
    float TriggerBefore = 15.0f;
    float TriggerAfter = 15.0f;

    TriggerBox Trigger() const;
};

} // namespace world
