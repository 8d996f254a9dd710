#pragma once
#include "engine/Behaviour.h"

namespace scenes {

// The tyres' grip for the mode being played, on each bus: snow roads hold
// the wheels less than dry ones, so a bus slides wider in a fast corner and
// takes longer to stop. The mode is the game manager's when the bus is made,
// which is fixed for the life of a play scene.
class ModeGrip : public engine::Behaviour {
public:
    // Friction slip of the wheels on Green and City roads, and the share of
    // it that is left on snow.
    float DryFrictionSlip = 1.2f;
    static constexpr float SNOW_GRIP = 0.7f;

    float FrictionSlipFor(bool isSnow) const { return isSnow ? DryFrictionSlip * SNOW_GRIP : DryFrictionSlip; }

    void OnCreate() override;
};

} // namespace scenes
