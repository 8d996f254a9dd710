#include "app/scenario/Autopilot.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using engine::Vec2;

Vec2 Flat(const engine::Vec3& v) { return {v.x, v.z}; }
// On the ground plane (x, z) with +X to the right of +Z.
Vec2 LeftOf(Vec2 h) { return {-h.y, h.x}; }
Vec2 RightOf(Vec2 h) { return {h.y, -h.x}; }
// Positive when b turns left of a.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Anticlockwise seen from above with +X right and +Z up the page: a left turn.
Vec2 Rotate(Vec2 v, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec2 Direction(Vec2 from, Vec2 to)
{
    const Vec2 d = to - from;
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : Vec2(0.0f, 1.0f);
}

// Appends an arc about the point radius to the left (isLeft) or right of the
// pose, sampled about every metre; moves the pose to its end.
void AppendArc(std::vector<Vec2>& out, Vec2& pos, Vec2& heading, bool isLeft, float radians, float radius)
{
    const Vec2 centre = pos + radius * (isLeft ? LeftOf(heading) : RightOf(heading));
    const Vec2 spoke = pos - centre;
    const float sweep = isLeft ? radians : -radians;
    // The length is capped before it becomes a count, so a bus thrown off
    // the map (a position no longer finite) cannot overflow the int.
    const float metres = radians * radius;
    const int steps = std::isfinite(metres) ? std::max(2, static_cast<int>(std::ceil(std::min(metres, 100000.0f)))) : 2;
    for (int k = 1; k <= steps; ++k)
        out.push_back(centre + Rotate(spoke, sweep * static_cast<float>(k) / static_cast<float>(steps)));
    pos = out.back();
    heading = glm::normalize(Rotate(heading, sweep));
}

} // namespace

void Autopilot::SetRoute(std::vector<engine::Vec3> points)
{
    route_ = std::move(points);
    path_.clear();
    stations_.clear();
    limits_.clear();
    isPlanned_ = false;
    station_ = 0.0f;
    remaining_ = 0.0f;
    for (size_t i = 1; i < route_.size(); ++i)
        remaining_ += glm::distance(Flat(route_[i - 1]), Flat(route_[i]));
    stuckFrames_ = 0;
    recoverFrames_ = 0;
    lastSteer_ = 0.0f;
}

std::vector<Vec2> Autopilot::PlanPath(const std::vector<Vec2>& route, Vec2 rearAxle, Vec2 heading) const
{
    std::vector<Vec2> pts;
    for (const Vec2& p : route)
        if (pts.empty() || glm::distance(pts.back(), p) > 0.05f)
            pts.push_back(p);
    if (pts.size() < 2)
        return pts;

    std::vector<Vec2> out;
    // A route that sets off behind the bus: turn in the road first, the way
    // the route lies (to the left when it is level with the bus). Out to the
    // other side, round on a loop, and back in, all on one radius; the
    // overhang past either edge of the road is shared evenly.
    const Vec2 firstDir = Direction(pts[0], pts[1]);
    if (glm::dot(glm::normalize(heading), firstDir) < std::cos(glm::radians(120.0f))) {
        Vec2 pos = rearAxle;
        Vec2 h = glm::normalize(heading);
        float across = glm::dot(pts[0] - rearAxle, LeftOf(h));
        const bool isLeft = across > -0.5f;
        const float r = TurnRoundRadius;
        across = std::clamp(std::abs(across), 0.0f, 2.0f * r);
        const float swing = std::acos(std::clamp((across + 2.0f * r) / (4.0f * r), -1.0f, 1.0f));
        out.push_back(pos);
        AppendArc(out, pos, h, !isLeft, swing, r);
        AppendArc(out, pos, h, isLeft, glm::pi<float>() + 2.0f * swing, r);
        AppendArc(out, pos, h, !isLeft, swing, r);
        // Rejoin the route where it passes the end of the turn.
        size_t best = 0;
        float bestDistance = 1e30f;
        for (size_t s = 0; s + 1 < pts.size(); ++s) {
            const Vec2 ab = pts[s + 1] - pts[s];
            const float t = std::clamp(glm::dot(pos - pts[s], ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            const float d = glm::distance(pos, pts[s] + ab * t);
            if (d < bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
        std::vector<Vec2> rest{pos};
        rest.insert(rest.end(), pts.begin() + static_cast<std::ptrdiff_t>(best) + 1, pts.end());
        pts = std::move(rest);
        out.pop_back();   // the route's new first point is the turn's last
    }

    const size_t n = pts.size();
    out.push_back(pts[0]);
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec2 v = pts[i];
        const Vec2 d1 = Direction(pts[i - 1], v);
        const Vec2 d2 = Direction(v, pts[i + 1]);
        const float turn = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        if (turn < glm::radians(2.0f) || turn > glm::radians(170.0f)) {
            out.push_back(v);
            continue;
        }
        const bool isRight = Cross(d1, d2) < 0.0f;
        const bool isStreetCorner = turn >= glm::radians(StreetCornerDegrees);
        float radius = isStreetCorner ? (isRight ? TightRadius : WideRadius) : OpenBendRadius;
        float swing = isStreetCorner && isRight ? TightSwing : 0.0f;
        float lead = swing > 0.0f ? 12.0f : 0.0f;   // length of the swing out and back in

        // Room on either side: half a leg shared with another corner, a whole
        // one from the start, and to the end less what the bus stands on.
        const float lenIn = glm::distance(pts[i - 1], v);
        const float lenOut = glm::distance(v, pts[i + 1]);
        const float roomIn = i == 1 ? lenIn : lenIn * 0.5f;
        const float roomOut = i + 2 == n ? std::max(0.0f, lenOut - RearAxleBehindCentre - 3.0f) : lenOut * 0.5f;
        const float room = std::min(roomIn, roomOut);
        const float tanHalf = std::tan(turn * 0.5f);
        float tangent = radius * tanHalf;
        if (tangent + lead > room) {
            lead = std::max(0.0f, room - tangent);
            swing *= std::min(1.0f, lead / 12.0f);
        }
        if (tangent > room) {
            tangent = room;
            radius = tangent / tanHalf;
        }
        const Vec2 out1 = isRight ? LeftOf(d1) : RightOf(d1);
        const Vec2 out2 = isRight ? LeftOf(d2) : RightOf(d2);
        const Vec2 corner = v + swing * (out1 + out2) / (1.0f + glm::dot(d1, d2));
        if (lead > 0.0f)
            out.push_back(v - d1 * (tangent + lead));
        Vec2 pos = corner - d1 * tangent;
        Vec2 h = d1;
        out.push_back(pos);
        AppendArc(out, pos, h, !isRight, turn, radius);
        if (lead > 0.0f)
            out.push_back(v + d2 * (tangent + lead));
    }
    out.push_back(pts[n - 1]);
    return out;
}

void Autopilot::Plan(Vec2 rearAxle, Vec2 heading)
{
    std::vector<Vec2> route;
    for (const engine::Vec3& p : route_)
        route.push_back(Flat(p));
    path_ = PlanPath(route, rearAxle, heading);
    stations_.assign(path_.size(), 0.0f);
    for (size_t i = 1; i < path_.size(); ++i)
        stations_[i] = stations_[i - 1] + glm::distance(path_[i - 1], path_[i]);
    // Speed allowed on each leg, from how sharply the path bends at its ends.
    std::vector<float> atPoint(path_.size(), CruiseKmh);
    for (size_t i = 1; i + 1 < path_.size(); ++i) {
        const Vec2 a = path_[i] - path_[i - 1], b = path_[i + 1] - path_[i];
        const float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-4f || lb < 1e-4f)
            continue;
        const float angle = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
        if (angle < 1e-3f)
            continue;
        const float radius = 0.5f * (la + lb) / angle;
        atPoint[i] = radius < 20.0f ? CornerKmh : std::clamp(3.6f * std::sqrt(SideAccel * radius), CornerKmh, CruiseKmh);
    }
    limits_.assign(path_.size(), CruiseKmh);
    for (size_t i = 0; i + 1 < path_.size(); ++i)
        limits_[i] = std::min(atPoint[i], atPoint[i + 1]);
    station_ = 0.0f;
    isPlanned_ = true;
}

Vec2 Autopilot::PointAt(float station) const
{
    if (path_.size() < 2)
        return path_.empty() ? Vec2(0.0f) : path_.back();
    auto it = std::upper_bound(stations_.begin(), stations_.end(), station);
    size_t i = it == stations_.begin() ? 0 : static_cast<size_t>(it - stations_.begin()) - 1;
    i = std::min(i, path_.size() - 2);
    const float len = stations_[i + 1] - stations_[i];
    // Past the end: straight on along the last leg.
    const float t = len > 1e-5f ? (station - stations_[i]) / len : 0.0f;
    return path_[i] + (path_[i + 1] - path_[i]) * std::max(t, 0.0f);
}

float Autopilot::MaxSteerDegrees(float speedKmh) const
{
    const float share = std::clamp(std::abs(speedKmh) / TopSpeedKmh, 0.0f, 1.0f);
    return SteerAtRestDegrees + (SteerAtTopSpeedDegrees - SteerAtRestDegrees) * share;
}

float Autopilot::LimitAt(size_t i) const { return i < limits_.size() ? limits_[i] : CruiseKmh; }

Autopilot::Output Autopilot::Drive(const engine::Vec3& position, const engine::Vec3& forward, float speedKmh)
{
    Output out;
    if (route_.empty()) {
        out.Brake = 1.0f;
        out.IsArrived = std::abs(speedKmh) < 0.5f;
        return out;
    }
    const Vec2 fwd = glm::normalize(Flat(forward) + Vec2(1e-6f, 0.0f));
    const Vec2 rear = Flat(position) - fwd * RearAxleBehindCentre;
    if (!isPlanned_)
        Plan(rear, fwd);

    // Progress: the nearest point of the path a little behind to a little
    // ahead of where the rear axle was, never going back.
    float offPath = 1e30f;
    size_t segment = 0;
    {
        float bestStation = station_;
        for (size_t s = 0; s + 1 < path_.size(); ++s) {
            if (stations_[s + 1] < station_ - 1.0f)
                continue;
            if (stations_[s] > station_ + 15.0f)
                break;
            const Vec2 ab = path_[s + 1] - path_[s];
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 1e-8f ? std::clamp(glm::dot(rear - path_[s], ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::distance(rear, path_[s] + ab * t);
            if (d < offPath - 1e-3f) {
                offPath = d;
                bestStation = stations_[s] + t * std::sqrt(len2);
            }
        }
        station_ = std::max(station_, bestStation);
        while (segment + 2 < stations_.size() && stations_[segment + 1] <= station_)
            ++segment;
    }
    const float total = stations_.empty() ? 0.0f : stations_.back();
    remaining_ = std::max(0.0f, total - station_);
    const float speedMs = speedKmh / 3.6f;

    // Pure pursuit from the rear axle: the arc through a point a short way
    // ahead, as a steering angle for the wheelbase, as a share of the lock
    // the bus has at this speed.
    const float lookahead = std::clamp(3.0f + 0.9f * std::abs(speedMs), 4.5f, 14.0f);
    const Vec2 to = PointAt(station_ + lookahead) - rear;
    const float distance = std::max(glm::length(to), 0.5f);
    const float angleRight = -std::atan2(Cross(fwd, to), glm::dot(fwd, to));
    float wheel = glm::degrees(std::atan(Wheelbase * 2.0f * std::sin(angleRight) / distance));
    if (std::abs(angleRight) > glm::half_pi<float>())
        wheel = angleRight > 0.0f ? 90.0f : -90.0f;
    out.Steer = std::clamp(wheel / MaxSteerDegrees(speedKmh), -1.0f, 1.0f);

    // Speed: whatever the path asks for ahead, reached at a gentle slowing,
    // walking pace when off the path, and a stop on the last point.
    float target = CruiseKmh;
    for (size_t s = segment; s + 1 < path_.size() && stations_[s] < station_ + 80.0f; ++s) {
        const float ahead = std::max(0.0f, stations_[s] - station_);
        const float limit = LimitAt(s) / 3.6f;
        target = std::min(target, 3.6f * std::sqrt(limit * limit + 2.0f * SlowDecel * ahead));
    }
    if (offPath > 4.0f)
        target = std::min(target, CornerKmh);
    const float toEnd = glm::distance(Flat(position), Flat(route_.back()));
    const float centreRemaining = std::max(0.0f, remaining_ - RearAxleBehindCentre);
    const float stopping = std::max(0.0f, std::min(centreRemaining, toEnd + 2.0f) - 1.0f);
    target = std::min(target, 3.6f * std::sqrt(2.0f * StopDecel * stopping) + 2.0f);

    const bool atEnd = centreRemaining < 1.5f || (centreRemaining < 10.0f && toEnd < 1.5f);
    if (atEnd) {
        out.Steer = 0.0f;
        out.Brake = 1.0f;
        out.IsArrived = std::abs(speedKmh) < 0.8f;
        return out;
    }
    const float error = target - speedKmh;
    if (error > 0.0f)
        out.Gas = std::clamp(0.15f + error * 0.12f, 0.0f, 1.0f);
    else if (error < -2.0f)
        out.Brake = std::clamp(-error * 0.08f, 0.0f, 1.0f);

    // Stuck against something with the gas on: there is no reverse to hand,
    // so turn the wheels the other way for a while and creep out.
    if (recoverFrames_ > 0) {
        --recoverFrames_;
        out.Steer = recoverSteer_;
        out.Gas = 0.6f;
        out.Brake = 0.0f;
        return out;
    }
    if (out.Gas > 0.3f && std::abs(speedKmh) < 1.0f)
        ++stuckFrames_;
    else
        stuckFrames_ = 0;
    if (stuckFrames_ > 150) {
        stuckFrames_ = 0;
        recoverFrames_ = 150;
        recoverSteer_ = lastSteer_ > 0.0f ? -1.0f : 1.0f;
    }
    lastSteer_ = out.Steer;
    return out;
}

} // namespace app
