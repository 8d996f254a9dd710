#include "scenes/world/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world {

RoadNetwork::RoadNetwork(std::vector<RoadData> roads, std::vector<BridgeData> bridges, float baseHeight)
    : roads_(std::move(roads)), bridges_(std::move(bridges)), baseHeight_(baseHeight)
{
    for (const RoadData& road : roads_) {
        std::vector<engine::Vec2> line = road.Points;
        if (road.IsLoop && line.size() > 2 && glm::length(line.front() - line.back()) > 1e-3f)
            line.push_back(line.front());
        std::vector<float> stations(line.size(), 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            stations[i] = stations[i - 1] + glm::length(line[i] - line[i - 1]);
        lengths_.push_back(stations.empty() ? 0.0f : stations.back());
        lines_.push_back(std::move(line));
        stations_.push_back(std::move(stations));
    }
}

RoadHit RoadNetwork::Project(int road, const engine::Vec2& p) const
{
    RoadHit hit;
    const auto& line = lines_[road];
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const engine::Vec2 a = line[i], b = line[i + 1];
        const engine::Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 <= 0.0f)
            continue;
        const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        const engine::Vec2 q = a + ab * t;
        const float d = glm::length(p - q);
        if (d < best) {
            best = d;
            hit.Road = road;
            hit.Distance = d;
            hit.Point = q;
            hit.Station = stations_[road][i] + std::sqrt(len2) * t;
            hit.Direction = ab / std::sqrt(len2);
        }
    }
    hit.HalfWidth = roads_[road].Width * 0.5f;
    hit.EdgeDistance = hit.Distance - hit.HalfWidth;
    return hit;
}

RoadHit RoadNetwork::Nearest(const engine::Vec2& p) const
{
    RoadHit best;
    best.EdgeDistance = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) {
        const RoadHit hit = Project(r, p);
        if (hit.IsValid() && hit.EdgeDistance < best.EdgeDistance)
            best = hit;
    }
    return best;
}

bool RoadNetwork::ResolveBridge(BridgeData& bridge) const
{
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) {
        if (roads_[r].Name != bridge.Road)
            continue;
        const RoadHit hit = Project(r, bridge.Center);
        bridge.RoadIndex = r;
        bridge.Station = hit.Station;
        return true;
    }
    return false;
}

float RoadNetwork::WrappedDistance(int road, float a, float b) const
{
    float d = std::abs(a - b);
    if (roads_[road].IsLoop)
        d = std::min(d, lengths_[road] - d);
    return d;
}

int RoadNetwork::BridgeAt(int road, float station, bool includeRamps) const
{
    for (int i = 0; i < static_cast<int>(bridges_.size()); ++i) {
        const BridgeData& b = bridges_[i];
        if (b.RoadIndex != road)
            continue;
        const float reach = b.Length * 0.5f + (includeRamps ? b.RampLength : 0.0f);
        if (WrappedDistance(road, station, b.Station) <= reach)
            return i;
    }
    return -1;
}

float RoadNetwork::ProfileHeight(int road, float station, float slack) const
{
    float lift = 0.0f;
    for (const BridgeData& b : bridges_) {
        if (b.RoadIndex != road)
            continue;
        const float d = WrappedDistance(road, station, b.Station) - b.Length * 0.5f + slack;
        if (d <= 0.0f)
            lift = std::max(lift, b.DeckHeight);
        else if (b.RampLength > 0.0f && d < b.RampLength)
            lift = std::max(lift, b.DeckHeight * (1.0f - d / b.RampLength));
    }
    return baseHeight_ + lift;
}

bool RoadNetwork::SurfaceHeight(const engine::Vec2& p, float& height) const
{
    const RoadHit hit = Nearest(p);
    if (!hit.IsOnRoad())
        return false;
    height = ProfileHeight(hit.Road, hit.Station) + ROAD_LIFT;
    return true;
}

size_t RoadNetwork::SegmentAt(int road, float station) const
{
    const auto& st = stations_[road];
    const size_t i = static_cast<size_t>(std::upper_bound(st.begin(), st.end(), station) - st.begin());
    return std::clamp<size_t>(i, 1, st.size() - 1);
}

engine::Vec2 RoadNetwork::PointAt(int road, float station) const
{
    const auto& line = lines_[road];
    const auto& st = stations_[road];
    if (line.size() < 2)
        return line.empty() ? engine::Vec2(0.0f) : line.front();
    const size_t i = SegmentAt(road, station);
    const float len = st[i] - st[i - 1];
    const float t = len > 0.0f ? std::clamp((station - st[i - 1]) / len, 0.0f, 1.0f) : 0.0f;
    return line[i - 1] + (line[i] - line[i - 1]) * t;
}

engine::Vec2 RoadNetwork::DirectionAt(int road, float station) const
{
    const auto& line = lines_[road];
    if (line.size() < 2)
        return {0.0f, 1.0f};
    // A repeated point has no direction of its own: look along the road for one that has.
    for (size_t i = SegmentAt(road, station); i < line.size(); ++i) {
        const engine::Vec2 d = line[i] - line[i - 1];
        if (glm::dot(d, d) > 0.0f)
            return glm::normalize(d);
    }
    return {0.0f, 1.0f};
}

std::vector<engine::Vec3> RoadNetwork::Sample(int road, float from, float to, float step) const
{
    std::vector<engine::Vec3> out;
    const auto& line = lines_[road];
    const auto& st = stations_[road];
    if (line.size() < 2 || !(to > from))
        return out;
    auto pointAt = [&](float s) {
        const engine::Vec2 q = PointAt(road, s);
        return engine::Vec3(q.x, ProfileHeight(road, s), q.y);
    };
    // Keep every corner, and cut the straights into pieces no longer than step.
    std::vector<float> marks{from};
    for (float s : st)
        if (s > from + 1e-3f && s < to - 1e-3f)
            marks.push_back(s);
    marks.push_back(to);
    // A piece count is clamped before it becomes an int, whatever the length.
    constexpr float MAX_PIECES = 1e6f;
    for (size_t k = 0; k + 1 < marks.size(); ++k) {
        const float a = marks[k], b = marks[k + 1];
        const float count = std::ceil((b - a) / std::max(step, 0.5f));
        const int pieces = std::isfinite(count) ? static_cast<int>(std::clamp(count, 1.0f, MAX_PIECES)) : 1;
        for (int j = 0; j < pieces; ++j)
            out.push_back(pointAt(a + (b - a) * static_cast<float>(j) / static_cast<float>(pieces)));
    }
    out.push_back(pointAt(to));
    return out;
}

} // namespace world
