#pragma once
#include "engine/MathTypes.h"

#include <vector>

namespace app {

// Drives a bus along a polyline through the same controls a player uses.
//
// The route is turned into a path for the rear axle, the point a bus turns
// about: every corner becomes an arc the bus can follow, a street corner a
// tight one taken at walking pace (swung out first when it turns towards the
// kerb side, so the body clears the inside block), and a route that starts
// behind the bus gets a turn in the road first. The path is followed by pure
// pursuit with a short lookahead; the speed comes from what the path asks
// for ahead (corners, the stop at the end), and a bus that stops making
// progress under gas tries to wriggle free.
class Autopilot {
public:
    struct Output {
        float Gas = 0.0f;
        float Brake = 0.0f;
        float Steer = 0.0f;
        bool IsArrived = false;   // at the end of the route and standing still
    };

    float CruiseKmh = 32.0f;
    float CornerKmh = 7.0f;        // round a street corner or a turn in the road
    float SideAccel = 1.2f;        // m/s^2 allowed sideways in open bends
    float SlowDecel = 1.2f;        // m/s^2 the approach to a corner plans with
    float StopDecel = 1.6f;        // m/s^2 the approach to the last point allows

    // The bus as the autopilot sees it: the first bus's geometry and steering.
    float Wheelbase = 6.0f;
    float RearAxleBehindCentre = 2.4f;
    float SteerAtRestDegrees = 35.0f;
    float SteerAtTopSpeedDegrees = 4.0f;
    float TopSpeedKmh = 70.0f;

    // Corners at least this sharp are street corners.
    float StreetCornerDegrees = 60.0f;
    // A corner towards the kerb side (right, keeping right) is tight: swing
    // out by TightSwing first, then turn on TightRadius. The other way has
    // the width of the street to turn in.
    float TightRadius = 11.0f;
    float TightSwing = 1.75f;
    float WideRadius = 12.0f;
    float OpenBendRadius = 40.0f;  // what gentle bends are rounded to, room allowing
    float TurnRoundRadius = 10.0f; // the loops of a turn in the road

    void SetRoute(std::vector<engine::Vec3> points);
    const std::vector<engine::Vec3>& Route() const { return route_; }
    // Position and forward of the bus, its speed (signed, km/h).
    Output Drive(const engine::Vec3& position, const engine::Vec3& forward, float speedKmh);
    float RemainingMetres() const { return remaining_; }

    // The rear axle's path (on the ground plane, x and z), planned at the
    // first Drive from where the bus stands.
    const std::vector<engine::Vec2>& Path() const { return path_; }
    bool IsRecovering() const { return recoverFrames_ > 0; }

    // The path for a route, for a bus whose rear axle is at rearAxle facing
    // heading (both on the ground plane).
    std::vector<engine::Vec2> PlanPath(const std::vector<engine::Vec2>& route, engine::Vec2 rearAxle, engine::Vec2 heading) const;

private:
    void Plan(engine::Vec2 rearAxle, engine::Vec2 heading);
    engine::Vec2 PointAt(float station) const;
    float MaxSteerDegrees(float speedKmh) const;
    float LimitAt(size_t i) const;

    std::vector<engine::Vec3> route_;
    std::vector<engine::Vec2> path_;
    std::vector<float> stations_;   // metres along the path at each point
    std::vector<float> limits_;     // km/h allowed on the segment from each point
    bool isPlanned_ = false;
    float station_ = 0.0f;          // progress of the rear axle along the path
    float remaining_ = 0.0f;
    int stuckFrames_ = 0;
    int recoverFrames_ = 0;
    float recoverSteer_ = 0.0f;
    float lastSteer_ = 0.0f;
};

} // namespace app
