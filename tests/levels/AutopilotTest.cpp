// The autopilot on its own, against a simple bus: a kinematic bicycle with
// the first bus's wheelbase, lock that narrows with speed and a steering
// rate. It must take a city street corner either way without the wheels
// touching a kerb or the body a building, turn round when the route sets off
// behind it, and stop on the last point.
#include "app/scenario/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;

struct Rect {
    Vec2 Min, Max;
    // Negative inside.
    float Distance(Vec2 p) const
    {
        const float dx = std::max({Min.x - p.x, 0.0f, p.x - Max.x});
        const float dz = std::max({Min.y - p.y, 0.0f, p.y - Max.y});
        if (dx > 0.0f || dz > 0.0f)
            return std::hypot(dx, dz);
        return -std::min({p.x - Min.x, Max.x - p.x, p.y - Min.y, Max.y - p.y});
    }
};

// One crossing of two 13 m streets at the origin, a block in each quarter;
// buildings stand 3 m back from the kerb.
const std::vector<Rect> Blocks{
    {{6.5f, 6.5f}, {120.0f, 120.0f}},
    {{-120.0f, 6.5f}, {-6.5f, 120.0f}},
    {{6.5f, -120.0f}, {120.0f, -6.5f}},
    {{-120.0f, -120.0f}, {-6.5f, -6.5f}},
};
constexpr float Setback = 3.0f;

struct Bus {
    Vec2 Rear;          // rear axle
    Vec2 Heading;
    float Speed = 0.0f; // m/s
    float Wheel = 0.0f; // degrees, positive right

    static constexpr float Wheelbase = 6.0f;
    static constexpr float AxleBehindCentre = 2.4f;

    Vec2 Centre() const { return Rear + Heading * AxleBehindCentre; }
    Vec2 Right() const { return {Heading.y, -Heading.x}; }
    Vec3 Position() const { return {Centre().x, 0.0f, Centre().y}; }
    Vec3 Forward() const { return {Heading.x, 0.0f, Heading.y}; }

    void Step(const app::Autopilot::Output& in, float dt)
    {
        const float lock = 35.0f - 31.0f * std::clamp(Speed * 3.6f / 70.0f, 0.0f, 1.0f);
        const float target = std::clamp(in.Steer, -1.0f, 1.0f) * lock;
        Wheel += std::clamp(target - Wheel, -70.0f * dt, 70.0f * dt);
        const float accel = in.Brake > 0.0f ? -5.0f * in.Brake : 1.6f * in.Gas - 0.15f;
        Speed = std::max(0.0f, Speed + accel * dt);
        const float yaw = -Speed * std::tan(Wheel * 3.14159265f / 180.0f) / Wheelbase * dt;   // right turns clockwise
        const float c = std::cos(yaw), s = std::sin(yaw);
        Heading = glm::normalize(Vec2(Heading.x * c - Heading.y * s, Heading.x * s + Heading.y * c));
        Rear += Heading * Speed * dt;
    }
};

struct DriveResult {
    bool IsArrived = false;
    float Seconds = 0.0f;
    Vec2 End{0.0f};
    float BodyToBuilding = 1e9f;
    float WheelToKerb = 1e9f;
    float FarthestOff = 0.0f;   // of the centre from the street it started on
};

DriveResult Drive(std::vector<Vec3> route, Vec2 centre, Vec2 heading, float limitSeconds = 120.0f)
{
    app::Autopilot pilot;
    pilot.SetRoute(std::move(route));
    Bus bus;
    bus.Heading = glm::normalize(heading);
    bus.Rear = centre - bus.Heading * Bus::AxleBehindCentre;
    const Vec2 startLine = centre;
    DriveResult run;
    const float dt = 1.0f / 60.0f;
    for (; run.Seconds < limitSeconds; run.Seconds += dt) {
        const app::Autopilot::Output out = pilot.Drive(bus.Position(), bus.Forward(), bus.Speed * 3.6f);
        if (out.IsArrived) {
            run.IsArrived = true;
            break;
        }
        bus.Step(out, dt);
        const Vec2 c = bus.Centre(), f = bus.Heading, r = bus.Right();
        for (const Rect& block : Blocks) {
            for (float along : {-6.0f, 0.0f, 6.0f})
                for (float side : {-1.25f, 1.25f}) {
                    const Rect buildings{block.Min + Setback, block.Max - Setback};
                    run.BodyToBuilding = std::min(run.BodyToBuilding, buildings.Distance(c + f * along + r * side));
                }
            for (float along : {3.6f, -2.4f})
                for (float side : {-1.1f, 1.1f})
                    run.WheelToKerb = std::min(run.WheelToKerb, block.Distance(c + f * along + r * side));
        }
        run.FarthestOff = std::max(run.FarthestOff, std::abs(c.x - startLine.x));
    }
    run.End = bus.Centre();
    return run;
}

struct CornerCase {
    const char* Name;
    std::vector<Vec3> Route;
};
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.Name; }

class StreetCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(StreetCorner, IsTakenClearOfKerbsAndBuildingsAndEndsOnTheLastPoint)
{
    const CornerCase& c = GetParam();
    const Vec2 start{c.Route.front().x, c.Route.front().z};
    const Vec2 second{c.Route[1].x, c.Route[1].z};
    const DriveResult run = Drive(c.Route, start, second - start);
    ASSERT_TRUE(run.IsArrived) << "still driving after " << run.Seconds << " s, at " << run.End.x << ", " << run.End.y;
    EXPECT_GT(run.WheelToKerb, 0.3f);
    EXPECT_GT(run.BodyToBuilding, 1.0f);
    EXPECT_LT(glm::distance(run.End, Vec2(c.Route.back().x, c.Route.back().z)), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    KeepingRight, StreetCorner,
    testing::Values(
        // Towards the kerb side: the tight one.
        CornerCase{"Right", {{3.25f, 0, -70}, {3.25f, 0, -3.25f}, {70, 0, -3.25f}}},
        CornerCase{"Left", {{3.25f, 0, -70}, {3.25f, 0, 3.25f}, {-70, 0, 3.25f}}},
        // The stop close round the corner leaves less room to straighten.
        CornerCase{"RightToAStopRoundTheCorner", {{3.25f, 0, -70}, {3.25f, 0, -3.25f}, {30, 0, -3.25f}}},
        CornerCase{"LeftToAStopRoundTheCorner", {{3.25f, 0, -70}, {3.25f, 0, 3.25f}, {-30, 0, 3.25f}}},
        // Set off from a stop just short of the crossing.
        CornerCase{"RightFromAStopBeforeIt", {{3.25f, 0, -30}, {3.25f, 0, -3.25f}, {70, 0, -3.25f}}}),
    [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.Name); });

TEST(Autopilot, TurnsRoundWhenTheRouteSetsOffBehindTheBus)
{
    // Facing north in the northbound lane of the avenue, sent south: no
    // reverse, so round in the road (the blocks are far enough off here).
    const std::vector<Vec3> route{{3.25f, 0, 200}, {3.25f, 0, 150}};
    const DriveResult run = Drive(route, {3.25f, 200.0f}, {0.0f, 1.0f});
    ASSERT_TRUE(run.IsArrived);
    EXPECT_LT(glm::distance(run.End, Vec2(3.25f, 150.0f)), 2.0f);
    // A turning circle of a bus wide, not a tour of the neighbourhood.
    EXPECT_LT(run.FarthestOff, 16.0f);
}

TEST(Autopilot, StopsOnTheLastPointOfAStraight)
{
    const std::vector<Vec3> route{{3.25f, 0, -100}, {3.25f, 0, -10}};
    const DriveResult run = Drive(route, {3.25f, -100.0f}, {0.0f, 1.0f});
    ASSERT_TRUE(run.IsArrived);
    EXPECT_LT(glm::distance(run.End, Vec2(3.25f, -10.0f)), 1.5f);
    EXPECT_LT(std::abs(run.End.x - 3.25f), 0.2f);
}

TEST(Autopilot, TurnsTheWheelsTheOtherWayWhenStuckUnderGas)
{
    app::Autopilot pilot;
    pilot.SetRoute({{0, 0, 0}, {0, 0, 100}});
    // Standing, aimed off to the right of the route, and going nowhere.
    const Vec3 forward = glm::normalize(Vec3(0.5f, 0.0f, 1.0f));
    app::Autopilot::Output out = pilot.Drive({0, 0, 0}, forward, 0.0f);
    EXPECT_LT(out.Steer, 0.0f);
    for (int frame = 0; frame < 400 && !pilot.IsRecovering(); ++frame)
        out = pilot.Drive({0, 0, 0}, forward, 0.0f);
    ASSERT_TRUE(pilot.IsRecovering());
    out = pilot.Drive({0, 0, 0}, forward, 0.0f);
    EXPECT_GT(out.Steer, 0.0f);
    EXPECT_GT(out.Gas, 0.0f);
}

} // namespace
