#include "vehicle/SteeringRamp.h"

#include <gtest/gtest.h>

#include <cmath>

using vehicle::SteeringRamp;

namespace {

// Holds `target` from `start` for `seconds` in steps of `dt`.
float Hold(const SteeringRamp& ramp, float start, float target, float speedKmh, float seconds, float dt)
{
    float steer = start;
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i)
        steer = ramp.Step(steer, target, speedKmh, dt);
    return steer;
}

} // namespace

// Full right held from straight ahead, with the default tuning: the first
// quarter of the range at 6 a second, so a tap answers at once, then 2 of
// the range a second at rest, falling to 0.7 at 60 km/h and staying there
// above it, either way of travel; held at speed it stops short of full
// lock, at 0.65 of it from 60 km/h on. Every case gives the same at 30, 60
// and 120 steps a second.
TEST(SteeringRamp, AnswersATapAtOnceThenTurnsInMoreSlowlyAndLessFarTheFasterTheBusGoes)
{
    const SteeringRamp ramp;
    struct Case {
        float SpeedKmh;
        float HoldSeconds;
        float Steer;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 0.366667f},  {0.0f, 0.2f, 0.566667f}, {0.0f, 0.5f, 1.0f},      {0.0f, 2.0f, 1.0f},
        {50.0f, 0.1f, 0.303472f}, {30.0f, 0.5f, 0.86875f}, {-30.0f, 0.5f, 0.86875f}, {30.0f, 2.0f, 0.9125f},
        {60.0f, 0.5f, 0.570833f}, {60.0f, 1.0f, 0.65f},    {90.0f, 1.0f, 0.65f},
    };
    for (const Case& c : cases)
        for (float hz : {30.0f, 60.0f, 120.0f})
            EXPECT_NEAR(Hold(ramp, 0.0f, 1.0f, c.SpeedKmh, c.HoldSeconds, 1.0f / hz), c.Steer, 1e-4f)
                << c.SpeedKmh << " km/h for " << c.HoldSeconds << " s at " << hz << " Hz";
    // Turned in at a standstill and then driven off, the held wheel eases
    // back to the limit for the new speed.
    EXPECT_NEAR(Hold(ramp, 1.0f, 1.0f, 60.0f, 1.0f, 1.0f / 60.0f), 0.65f, 1e-4f);
}

// Let go at full lock, the wheel comes back like 1 - e^(-6 t) until it is
// within 1/12 of the centre, then straight in at half the range a second:
// at the centre after 0.58 s, whatever the speed, and it stays there.
// Asked for the other side, it swings back quickly and then turns in.
TEST(SteeringRamp, ReturnsToTheCentreQuicklyThenGentlyAndCrossesOverThroughIt)
{
    const SteeringRamp ramp;
    struct Case {
        float Start;
        float Target;
        float Seconds;
        float Steer;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.1f, 0.54881f},   {1.0f, 0.0f, 0.3f, 0.16530f},  {1.0f, 0.0f, 0.5f, 0.04041f},
        {1.0f, 0.0f, 0.6f, 0.0f},       {1.0f, 0.0f, 3.0f, 0.0f},      {-1.0f, 0.0f, 0.3f, -0.16530f},
        {1.0f, 0.5f, 0.1f, 0.77441f},   {0.04f, 0.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases)
        for (float speed : {0.0f, 50.0f})
            for (float hz : {30.0f, 120.0f})
                EXPECT_NEAR(Hold(ramp, c.Start, c.Target, speed, c.Seconds, 1.0f / hz), c.Steer, 1e-4f)
                    << c.Start << " to " << c.Target << " after " << c.Seconds << " s at " << hz << " Hz, " << speed << " km/h";
    // Full right to full left: back to the centre at the quick rate in a
    // sixth of a second, then 0.23 s turning in, the first quarter quickly
    // and the rest at 2 a second at rest, at 0.92 at 50 km/h.
    for (float hz : {30.0f, 120.0f}) {
        EXPECT_NEAR(Hold(ramp, 1.0f, -1.0f, 0.0f, 0.4f, 1.0f / hz), -0.63333f, 1e-4f) << hz;
        EXPECT_NEAR(Hold(ramp, 1.0f, -1.0f, 50.0f, 0.4f, 1.0f / hz), -0.42569f, 1e-4f) << hz;
        EXPECT_NEAR(Hold(ramp, 1.0f, -1.0f, 0.0f, 0.1f, 1.0f / hz), 0.4f, 1e-4f) << hz;
    }
}
