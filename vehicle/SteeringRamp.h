#pragma once

namespace vehicle {

// Eases a steer the player asks for all at once (an arrow key, an on-screen
// arrow button, a stick flicked over) so the bus turns in as a driver's
// hands would: quickly when parking, gently at speed, where a sudden full
// lock would throw the bus about. Letting go brings the wheel back to the
// centre quickly at first and slowing as it gets there, with no snap at the
// end; asking for the other side swings it back through the centre at
// QuickRate, so a correction takes hold at once.
//
// Step() follows the rates exactly for any length of step, so the steer
// after a second is the same at 30 and at 120 frames a second.
//
// A press answers at once: the first QuickShare of the range comes at
// QuickRate, so a tap on a key moves the bus over a little, and only then
// does the slower rate for the speed take over. Held, the wheel turns no
// further than Limit() for the speed: all the way when manoeuvring, about
// two thirds of it at 60 km/h, where a full lock would send the bus off.
class SteeringRamp {
public:
    float RateAtRest = 2.0f;        // of the -1..1 range per second, turning in at a standstill
    float RateAtSpeed = 0.7f;       // turning in at SlowestAtKmh and above
    float SlowestAtKmh = 60.0f;
    float QuickRate = 6.0f;         // of the range per second, the first part of a turn-in
    float QuickShare = 0.25f;       // how much of the range the quick part covers
    float LimitFromKmh = 20.0f;     // held steering reaches full lock up to here,
    float LimitAtSpeed = 0.65f;     // and this share of it at SlowestAtKmh and above
    float ReturnSharpness = 6.0f;   // per second: the share of the way back covered grows like 1 - e^(-6 t)
    float ReturnFloor = 0.5f;       // of the range per second: the least return speed, so it reaches the centre

    // The turn-in rate at a speed (either way of travel), past the quick part.
    float Rate(float speedKmh) const;
    // How far held steering turns the wheel at a speed (0..1 of the range).
    float Limit(float speedKmh) const;
    // The steer `dt` seconds on from `current` towards `target` (both -1..1).
    float Step(float current, float target, float speedKmh, float dt) const;

private:
    // Brings `current` towards `target` by the return law over up to `dt`
    // seconds; returns the seconds left over once it got there.
    float Return(float& current, float target, float dt) const;
};

} // namespace vehicle
