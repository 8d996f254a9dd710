#include "vehicle/SteeringRamp.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

float SteeringRamp::Rate(float speedKmh) const
{
    const float share = SlowestAtKmh > 0.0f ? std::clamp(std::fabs(speedKmh) / SlowestAtKmh, 0.0f, 1.0f) : 1.0f;
    return RateAtRest + (RateAtSpeed - RateAtRest) * share;
}

float SteeringRamp::Limit(float speedKmh) const
{
    const float span = SlowestAtKmh - LimitFromKmh;
    const float share = span > 0.0f ? std::clamp((std::fabs(speedKmh) - LimitFromKmh) / span, 0.0f, 1.0f) : 1.0f;
    return std::clamp(1.0f + (LimitAtSpeed - 1.0f) * share, 0.0f, 1.0f);
}

float SteeringRamp::Return(float& current, float target, float dt) const
{
    // The gap closes at ReturnSharpness times itself, but never slower than
    // ReturnFloor: exponential while the gap is wide, then straight in. Both
    // parts are solved exactly, so the length of the step does not matter.
    float gap = std::fabs(current - target);
    const float sign = current > target ? 1.0f : -1.0f;
    const float k = std::max(ReturnSharpness, 1e-4f);
    const float floor = std::max(ReturnFloor, 1e-4f);
    const float knee = floor / k;   // below this gap the floor is the faster
    float left = dt;
    if (gap > knee) {
        const float toKnee = std::log(gap / knee) / k;
        if (left <= toKnee) {
            current = target + sign * gap * std::exp(-k * left);
            return 0.0f;
        }
        left -= toKnee;
        gap = knee;
    }
    const float toTarget = gap / floor;
    if (left < toTarget) {
        current = target + sign * (gap - floor * left);
        return 0.0f;
    }
    current = target;
    return left - toTarget;
}

float SteeringRamp::Step(float current, float target, float speedKmh, float dt) const
{
    current = std::clamp(current, -1.0f, 1.0f);
    const float limit = Limit(speedKmh);
    target = std::clamp(target, -limit, limit);
    if (dt <= 0.0f || current == target)
        return current;
    // Over to the other side: back through the centre at the quick rate, as
    // hands pull a wheel round to catch the bus, then turn in with whatever
    // time is left.
    if (current * target < 0.0f) {
        const float rate = std::max({QuickRate, ReturnFloor, 1e-4f});
        const float toCentre = std::fabs(current) / rate;
        if (dt < toCentre)
            return current - (current > 0.0f ? 1.0f : -1.0f) * rate * dt;
        current = 0.0f;
        dt -= toCentre;
    }
    if (std::fabs(target) < std::fabs(current)) {
        Return(current, target, dt);
        return current;
    }
    // Turning in: quickly up to QuickShare, then at the rate for the speed.
    const float sign = target > current ? 1.0f : -1.0f;
    float size = std::fabs(current);
    const float goal = std::fabs(target);
    const float quickTo = std::min(goal, std::max(QuickShare, 0.0f));
    if (size < quickTo && QuickRate > 0.0f) {
        const float quick = std::min(quickTo - size, QuickRate * dt);
        size += quick;
        dt -= quick / QuickRate;
    }
    size = std::min(goal, size + Rate(speedKmh) * std::max(dt, 0.0f));
    return sign * size;
}

} // namespace vehicle
