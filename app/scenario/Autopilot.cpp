#include "app/scenario/Autopilot.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
engine::Vec2 Flat(const engine::Vec3& v) { return {v.x, v.z}; }
}

void Autopilot::SetRoute(std::vector<engine::Vec3> points)
{
    route_ = std::move(points);
    segment_ = 0;
    along_ = 0.0f;
    remaining_ = 0.0f;
}

engine::Vec3 Autopilot::PointAhead(float distance) const
{
    size_t seg = segment_;
    float at = along_ + distance;
    while (seg + 1 < route_.size()) {
        float len = glm::distance(Flat(route_[seg]), Flat(route_[seg + 1]));
        if (at <= len && len > 1e-4f)
            return glm::mix(route_[seg], route_[seg + 1], at / len);
        at -= len;
        ++seg;
    }
    return route_.back();
}

Autopilot::Output Autopilot::Drive(const engine::Vec3& position, const engine::Vec3& forward, float speedKmh)
{
    Output out;
    if (route_.empty()) {
        out.Brake = 1.0f;
        out.IsArrived = std::abs(speedKmh) < 0.5f;
        return out;
    }
    const engine::Vec2 p = Flat(position - forward * ReferenceBehindCentre);

    // Progress: project onto the current and the next few segments and keep
    // the nearest, never going back along the route.
    float best = 1e30f;
    size_t bestSeg = segment_;
    float bestAlong = along_;
    for (size_t s = segment_; s + 1 < route_.size() && s < segment_ + 4; ++s) {
        engine::Vec2 a = Flat(route_[s]);
        engine::Vec2 b = Flat(route_[s + 1]);
        engine::Vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::distance(p, a + ab * t);
        if (d < best - 1e-3f) {
            best = d;
            bestSeg = s;
            bestAlong = t * std::sqrt(len2);
        }
    }
    if (bestSeg > segment_ || bestAlong > along_ || bestSeg != segment_) {
        segment_ = bestSeg;
        along_ = bestAlong;
    }

    remaining_ = 0.0f;
    {
        float first = glm::distance(Flat(route_[segment_]), Flat(route_[std::min(segment_ + 1, route_.size() - 1)]));
        remaining_ = std::max(0.0f, first - along_);
        for (size_t s = segment_ + 1; s + 1 < route_.size(); ++s)
            remaining_ += glm::distance(Flat(route_[s]), Flat(route_[s + 1]));
    }
    // Arrival is judged by the bus's centre, which is what stands in a stop.
    const float toEnd = glm::distance(Flat(position), Flat(route_.back()));
    const float speedMs = speedKmh / 3.6f;

    // Steering: aim at a point a little further ahead the faster we go.
    const float lookahead = std::clamp(6.0f + std::abs(speedMs) * 0.7f, 6.0f, 14.0f);
    engine::Vec3 aim = remaining_ < lookahead ? route_.back() : PointAhead(lookahead);
    engine::Vec2 to = Flat(aim) - p;
    engine::Vec2 fwd = glm::normalize(Flat(forward) + engine::Vec2(1e-6f, 0.0f));
    float angle = std::atan2(fwd.x * to.y - fwd.y * to.x, glm::dot(fwd, to));   // positive: aim is to the left
    float steer = -glm::degrees(angle) / MaxSteerDegrees;
    out.Steer = std::clamp(steer, -1.0f, 1.0f);

    // Speed: slow for corners coming up (a bus takes a street corner at
    // walking pace), and so as to stop on the last point.
    float sharpest = 0.0f;
    {
        engine::Vec2 heading = glm::normalize(Flat(PointAhead(2.0f)) - Flat(PointAhead(0.0f)) + engine::Vec2(1e-6f));
        for (float d = 4.0f; d <= 30.0f; d += 4.0f) {
            engine::Vec2 later = glm::normalize(Flat(PointAhead(d + 2.0f)) - Flat(PointAhead(d)) + engine::Vec2(1e-6f));
            sharpest = std::max(sharpest, std::acos(std::clamp(glm::dot(heading, later), -1.0f, 1.0f)));
        }
    }
    const float bend = std::clamp(glm::degrees(sharpest) / 75.0f, 0.0f, 1.0f);
    // Hold the corner speed until the wheels are straight again.
    float target = glm::mix(CruiseKmh, BendKmh, std::max(bend, std::clamp(std::abs(out.Steer) * 1.5f, 0.0f, 1.0f)));
    const float centreRemaining = std::max(0.0f, remaining_ - ReferenceBehindCentre);
    const float stopping = std::max(0.0f, std::min(centreRemaining, toEnd + 2.0f) - 1.0f);
    target = std::min(target, 3.6f * std::sqrt(2.0f * StopDecel * stopping) + 2.0f);

    const bool atEnd = centreRemaining < 1.5f || toEnd < 1.5f;
    if (atEnd) {
        out.Gas = 0.0f;
        out.Brake = 1.0f;
        out.IsArrived = std::abs(speedKmh) < 0.8f;
        return out;
    }
    float error = target - speedKmh;
    if (error > 0.0f) {
        out.Gas = std::clamp(0.15f + error * 0.12f, 0.0f, 1.0f);
    } else if (error < -2.0f) {
        out.Brake = std::clamp(-error * 0.08f, 0.0f, 1.0f);
    }
    return out;
}

} // namespace app
