#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

namespace vehicle {

// Keeps its object at Offset from the player's bus (VehicleSettings'
// ActivePlayerVehicle) wherever it drives, for what surrounds the player:
// the snowfall. It leads the bus by where the bus will be LeadSeconds on at
// its present speed, so flakes that take that long to fall to eye level
// are where the bus gets to, not behind it. Moves in OnUpdate, so an
// emitter on the same object spawns round this frame's position in its late
// update. Stays put without a bus.
class FollowPlayerVehicle : public engine::Behaviour {
public:
    engine::Vec3 Offset{0.0f};
    float LeadSeconds = 0.0f;

    void OnEnable() override { Follow(); }
    void OnUpdate() override { Follow(); }

private:
    void Follow();
};

} // namespace vehicle
