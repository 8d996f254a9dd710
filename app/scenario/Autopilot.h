#pragma once
#include "engine/MathTypes.h"

#include <vector>

namespace app {

// Drives a bus along a polyline through the same controls a player uses:
// pure-pursuit steering towards a point ahead on the route, a speed that
// eases off in bends and towards the end, and a firm stop on the last point.
class Autopilot {
public:
    struct Output {
        float Gas = 0.0f;
        float Brake = 0.0f;
        float Steer = 0.0f;
        bool IsArrived = false;   // at the end of the route and standing still
    };

    float CruiseKmh = 32.0f;
    float BendKmh = 8.0f;
    float StopDecel = 1.6f;        // m/s^2 the approach to the last point allows
    float MaxSteerDegrees = 32.0f;
    // The point that follows the route: about the rear axle, so the front
    // swings wide round a corner the way a bus driver takes it.
    float ReferenceBehindCentre = 3.0f;

    void SetRoute(std::vector<engine::Vec3> points);
    const std::vector<engine::Vec3>& Route() const { return route_; }
    // Position and forward of the bus, its speed (signed, km/h).
    Output Drive(const engine::Vec3& position, const engine::Vec3& forward, float speedKmh);
    float RemainingMetres() const { return remaining_; }

private:
    engine::Vec3 PointAhead(float distance) const;

    std::vector<engine::Vec3> route_;
    size_t segment_ = 0;
    float along_ = 0.0f;   // metres along the current segment
    float remaining_ = 0.0f;
};

} // namespace app
