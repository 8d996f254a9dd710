#pragma once
#include "engine/MathTypes.h"

#include <string>
#include <vector>

namespace scenes {

// Proportions and paint of one of the four player buses, in the bus's own
// space: origin on the ground under the middle of the bus, +Z forward, +X to
// the right (the door side), Y up. Everything the model, the door, the seats
// and the boarding paths are placed from lives here, so a new livery is a
// new record rather than new code.
struct BusLook {
    std::string Name;
    bool IsCoach = false;

    float Length = 12.0f;
    float Width = 2.5f;
    float Height = 3.1f;           // top of the roof details excluded
    float BodyBottom = 0.3f;       // underside of the skirt
    float FloorHeight = 0.35f;     // the walking floor inside
    float WindowBottom = 1.1f;
    float WindowTop = 2.55f;

    float WheelRadius = 0.5f;
    float WheelWidth = 0.32f;
    float FrontAxleZ = 3.6f;
    std::vector<float> RearAxlesZ{-2.4f};

    // Front door on the right-hand side, ahead of the front axle.
    float DoorRearZ = 4.35f;
    float DoorFrontZ = 5.45f;
    float DoorTop = 2.45f;

    engine::Vec4 BodyColor{1.0f};
    engine::Vec4 LowerColor{1.0f};   // skirt under the stripe
    engine::Vec4 RoofColor{1.0f};
    engine::Vec4 StripeColor{1.0f};
    engine::Vec4 TrimColor{0.2f, 0.2f, 0.22f, 1.0f};   // bumpers, mirror heads
    engine::Vec4 SeatColor{0.2f, 0.3f, 0.6f, 1.0f};
    bool HasAdvertBand = false;
    bool HasChromeTrim = false;
    bool HasRoofLuggagePod = false;
};

} // namespace scenes
