/*
 * Turns each road's points into a polyline with running distances, called stations, and answers
 * where a point lies relative to the roads and how high a road is at a station. The constructor
 * fills the per-road arrays and then the segment grid, and the const queries read them without
 * further setup. Nearest and Project search the grid first and fall back to a plain scan when the
 * point is not finite or the search costs too much, so both routes have to agree, ties included.
 * The station in their result is what the height, bridge and sampling methods take as input.
 */
#include "scenes/world/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world {

// The parameters are moved from, so the body reads roads_. One entry goes into each array per
// road, even for a road without points, because a road index is used on all of them alike.
RoadNetwork::RoadNetwork(std::vector<RoadData> roads, std::vector<BridgeData> bridges, float baseHeight)
    : roads_(std::move(roads)), bridges_(std::move(bridges)), baseHeight_(baseHeight)
{
    for (const RoadData& road : roads_) {
        std::vector<engine::Vec2> line = road.Points;
        // A loop is closed by repeating its first point, unless the ends already lie within a
        // millimetre. A 10 m square given as four corners gets a fifth point and a length of 40,
        // not 30.
        if (road.IsLoop && line.size() > 2 && glm::length(line.front() - line.back()) > 1e-3f)
            line.push_back(line.front());
        std::vector<float> stations(line.size(), 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            stations[i] = stations[i - 1] + glm::length(line[i] - line[i - 1]);
        lengths_.push_back(stations.empty() ? 0.0f : stations.back());
        lines_.push_back(std::move(line));
        stations_.push_back(std::move(stations));
    }
    BuildGrid();
}

namespace {

// Cells of the segment grid: this size, grown until a grid has at most kMaxCells.
constexpr float kCellMetres = 32.0f;
constexpr size_t kMaxCells = size_t{1} << 16;

bool IsFinite(const engine::Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

// The best segment so far. For Nearest, the order is the one a road-by-road
// scan gives: least edge distance, then the lower road, then (within a road)
// the lesser centreline distance, then the lower segment. For one road's
// Project, the lesser distance, then the lower segment.
struct RoadNetwork::Best {
    bool ByEdge = false;
    bool Found = false;
    int Road = -1;
    int Segment = -1;
    float Distance = std::numeric_limits<float>::max();
    float Edge = std::numeric_limits<float>::max();

    // The grid offers segments in cell order and may offer one several times, so ties are settled
    // by index, not by arrival. By edge, a 12 m wide road 7 m away (edge 1) beats a 6 m wide one 5
    // m away (edge 2).
    bool Offer(int road, int segment, float distance, float edge)
    {
        // Written as a negation so that NaN is turned away along with infinity.
        if (!(distance < std::numeric_limits<float>::max()))
            return false;
        bool isBetter = false;
        if (!ByEdge)
            isBetter = !Found || distance < Distance || (distance == Distance && segment < Segment);
        else if (edge < Edge)
            isBetter = true;
        else if (Found && edge == Edge)
            isBetter = road < Road || (road == Road && (distance < Distance || (distance == Distance && segment < Segment)));
        if (isBetter) {
            Found = true;
            Road = road;
            Segment = segment;
            Distance = distance;
            Edge = edge;
        }
        return isBetter;
    }
};

// Leaves HalfWidth and EdgeDistance to the caller. For a segment from (0, 0) to (10, 0) and the
// point (4, 3), t is 0.4, the closest point (4, 0), the distance 3, and the station 4 m past the
// segment's start.
bool RoadNetwork::SegmentHit(int road, size_t i, const engine::Vec2& p, RoadHit& hit) const
{
    const auto& line = lines_[road];
    const engine::Vec2 a = line[i], b = line[i + 1];
    const engine::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A repeated point would divide by zero below. A NaN length gets past this test, and the
    // callers drop it when they compare distances.
    if (len2 <= 0.0f)
        return false;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    const engine::Vec2 q = a + ab * t;
    hit.Road = road;
    hit.Distance = glm::length(p - q);
    hit.Point = q;
    hit.Station = stations_[road][i] + std::sqrt(len2) * t;
    hit.Direction = ab / std::sqrt(len2);
    return true;
}

// The strict comparison keeps the earlier segment on a tie, as Best does. A road with no usable
// segment gives Road -1 with Distance 0, so callers must check IsValid before trusting the
// distances.
RoadHit RoadNetwork::ScanProject(int road, const engine::Vec2& p) const
{
    RoadHit hit;
    float best = std::numeric_limits<float>::max();
    RoadHit each;
    for (size_t i = 0; i + 1 < lines_[road].size(); ++i)
        if (SegmentHit(road, i, p, each) && each.Distance < best) {
            best = each.Distance;
            hit = each;
        }
    hit.HalfWidth = roads_[road].Width * 0.5f;
    hit.EdgeDistance = hit.Distance - hit.HalfWidth;
    return hit;
}

RoadHit RoadNetwork::ScanNearest(const engine::Vec2& p) const
{
    RoadHit best;
    best.EdgeDistance = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) {
        const RoadHit hit = ScanProject(r, p);
        // An equal edge distance keeps the earlier road, which is the through road where two meet.
        if (hit.IsValid() && hit.EdgeDistance < best.EdgeDistance)
            best = hit;
    }
    return best;
}

void RoadNetwork::BuildGrid()
{
    maxHalfWidth_ = 0.0f;
    bool first = true;
    for (const RoadData& road : roads_)
        if (!std::isnan(road.Width)) {
            // The first width is taken as it stands, so the value is the true maximum even if no
            // width is above zero.
            maxHalfWidth_ = first ? road.Width * 0.5f : std::max(maxHalfWidth_, road.Width * 0.5f);
            first = false;
        }
    // Segments with a point not finite are left out: their distance is
    // never a number, so a scan never picks them either.
    engine::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& line : lines_)
        for (const engine::Vec2& q : line)
            if (IsFinite(q)) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
    columns_ = rows_ = 0;
    cellStart_.clear();
    entries_.clear();
    // Without a finite point lo stays above hi. The grid then has no columns, which Search takes
    // as nothing to find.
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        return;
    const engine::Vec2 span = hi - lo;
    float cell = kCellMetres;
    // Counted in floats, before anything is cast to int. A span of 16000 by 16000 m needs 501 x
    // 501 cells at 32 m, which is too many, and 251 x 251 = 63001 at 64 m, which fits.
    while ((std::floor(span.x / cell) + 1.0f) * (std::floor(span.y / cell) + 1.0f) > static_cast<float>(kMaxCells))
        cell *= 2.0f;
    cellSize_ = cell;
    gridOrigin_ = lo;
    columns_ = static_cast<int>(std::floor(span.x / cell)) + 1;
    rows_ = static_cast<int>(std::floor(span.y / cell)) + 1;

    auto cellRange = [&](const engine::Vec2& a, const engine::Vec2& b, int& x0, int& x1, int& z0, int& z1) {
        const engine::Vec2 mn = glm::min(a, b) - lo, mx = glm::max(a, b) - lo;
        x0 = std::clamp(static_cast<int>(std::floor(mn.x / cell)), 0, columns_ - 1);
        x1 = std::clamp(static_cast<int>(std::floor(mx.x / cell)), 0, columns_ - 1);
        z0 = std::clamp(static_cast<int>(std::floor(mn.y / cell)), 0, rows_ - 1);
        z1 = std::clamp(static_cast<int>(std::floor(mx.y / cell)), 0, rows_ - 1);
    };
    // Twice over the segments: counting each cell's entries, then filling them.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Cell c is counted in slot c + 1, so the running sum leaves each cell's start in its own
    // slot: counts of 2, 0 and 3 become 0, 2, 2, 5.
    std::vector<uint32_t> counts(cells + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < static_cast<int>(lines_.size()); ++r) {
            const auto& line = lines_[r];
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                if (!IsFinite(line[i]) || !IsFinite(line[i + 1]))
                    continue;
                int x0, x1, z0, z1;
                cellRange(line[i], line[i + 1], x0, x1, z0, z1);
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        const size_t c = static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
                        if (pass == 0)
                            ++counts[c + 1];
                        else
                            entries_[counts[c]++] = SegmentRef{r, static_cast<int>(i)};
                    }
            }
        }
        if (pass == 0) {
            for (size_t c = 0; c < cells; ++c)
                counts[c + 1] += counts[c];
            // Copied before the second pass, which moves the starts in counts forward as it fills
            // the entries.
            cellStart_ = counts;
            entries_.resize(counts[cells]);
        }
    }
}

bool RoadNetwork::Search(const engine::Vec2& p, int road, Best& best) const
{
    if (columns_ == 0)
        return true;
    // A point far from the roads it asks about makes for many rings of
    // cells: past the work of a scan, a scan is quicker.
    const size_t segments = road >= 0 ? lines_[road].size() : entries_.size();
    // Work is one per cell looked at plus the entries listed in the cells opened, including those
    // of other roads. A road of 10 points allows 36.
    const size_t budget = 2 * segments + 16;
    size_t work = 0;
    const float cell = cellSize_;
    // The cell of the point, or the grid's nearest to it; as floats first, so
    // a point far off the map cannot overflow an int.
    auto index = [cell](float v, float origin, int count) {
        return static_cast<int>(std::clamp(std::floor((v - origin) / cell), 0.0f, static_cast<float>(count - 1)));
    };
    const int cx = index(p.x, gridOrigin_.x, columns_);
    const int cz = index(p.y, gridOrigin_.y, rows_);
    // How far a segment may be and still win: a nearer one's distance, plus
    // (for the edge) the widest road's half width, with room for rounding.
    const float slack = 1e-3f + 1e-5f * (std::abs(p.x) + std::abs(p.y));
    // A road's edge distance is its centreline distance less its half width, so a segment further
    // off than the best edge plus the widest half width cannot win. Until something is found the
    // reach is infinite and no cell is skipped.
    auto reach = [&]() {
        if (!best.Found)
            return std::numeric_limits<float>::infinity();
        return (best.ByEdge ? best.Edge + maxHalfWidth_ : best.Distance) * 1.00001f + slack;
    };
    auto visit = [&](int x, int z, float& ringNearest) {
        const engine::Vec2 cellLo = gridOrigin_ + engine::Vec2(static_cast<float>(x), static_cast<float>(z)) * cell;
        // The gap from the point to the cell's square, zero on an axis where the point lies within
        // it: for a cell from 0 to 32, x = 40 gives 8.
        const engine::Vec2 gap = glm::max(glm::max(cellLo - p, p - (cellLo + engine::Vec2(cell))), engine::Vec2(0.0f));
        const float distance = glm::length(gap);
        // Taken before the cell may be skipped, since the stop test needs the nearest distance of
        // the whole ring.
        ringNearest = std::min(ringNearest, distance);
        ++work;
        if (distance > reach())
            return;
        const size_t c = static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
        work += cellStart_[c + 1] - cellStart_[c];
        RoadHit hit;
        for (uint32_t e = cellStart_[c]; e < cellStart_[c + 1]; ++e) {
            const SegmentRef ref = entries_[e];
            if (road >= 0 && ref.Road != road)
                continue;
            if (!SegmentHit(ref.Road, static_cast<size_t>(ref.Segment), p, hit))
                continue;
            best.Offer(ref.Road, ref.Segment, hit.Distance, hit.Distance - roads_[ref.Road].Width * 0.5f);
        }
    };
    const int rings = std::max(columns_, rows_);
    // Ring k is the square outline of cells k steps from the centre cell. The first loop takes the
    // top and bottom rows with the corners, the second the sides between them, so no cell is
    // visited twice.
    for (int k = 0; k <= rings; ++k) {
        // Stays infinite for a ring wholly off the grid, which ends the search once a segment has
        // been found.
        float ringNearest = std::numeric_limits<float>::infinity();
        const int x0 = cx - k, x1 = cx + k, z0 = cz - k, z1 = cz + k;
        for (int x = std::max(x0, 0); x <= std::min(x1, columns_ - 1); ++x) {
            if (z0 >= 0)
                visit(x, z0, ringNearest);
            if (z1 < rows_ && z1 != z0)
                visit(x, z1, ringNearest);
        }
        for (int z = std::max(z0 + 1, 0); z <= std::min(z1 - 1, rows_ - 1); ++z) {
            if (x0 >= 0)
                visit(x0, z, ringNearest);
            if (x1 < columns_ && x1 != x0)
                visit(x1, z, ringNearest);
        }
        // Every further ring lies at least as far away as this one's nearest cell.
        if (ringNearest > reach())
            return true;
        // The best so far may not be the true one here, so the caller has to discard it and scan.
        if (work > budget)
            return false;
    }
    return true;
}

RoadHit RoadNetwork::Project(int road, const engine::Vec2& p) const
{
    Best best;
    if (!IsFinite(p) || !Search(p, road, best))
        return ScanProject(road, p);
    RoadHit hit;
    // Best holds only indices and distances, so the full hit is worked out again. With nothing
    // found the hit stays invalid, just as ScanProject leaves it.
    if (best.Found)
        SegmentHit(road, static_cast<size_t>(best.Segment), p, hit);
    hit.HalfWidth = roads_[road].Width * 0.5f;
    hit.EdgeDistance = hit.Distance - hit.HalfWidth;
    return hit;
}

RoadHit RoadNetwork::Nearest(const engine::Vec2& p) const
{
    Best best;
    best.ByEdge = true;
    // An infinite half width would make the reach useless for ending the search, so that case is
    // scanned.
    if (!IsFinite(p) || !std::isfinite(maxHalfWidth_) || !Search(p, -1, best))
        return ScanNearest(p);
    if (!best.Found) {
        RoadHit none;
        none.EdgeDistance = std::numeric_limits<float>::max();
        return none;
    }
    RoadHit hit;
    SegmentHit(best.Road, static_cast<size_t>(best.Segment), p, hit);
    hit.HalfWidth = roads_[best.Road].Width * 0.5f;
    hit.EdgeDistance = hit.Distance - hit.HalfWidth;
    return hit;
}

// Reads only the roads, so it works on a network built without bridges. The first road of that
// name is used, and the bridge is left unchanged when there is none.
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

// On a loop the shorter way round counts: with a length of 400, stations 390 and 10 are 20 apart,
// not 380. Both stations are expected to lie within the road's length.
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
        // Measured from the bridge's middle: a 20 m deck with 15 m ramps reaches 10 m, or 25 m
        // with the ramps. Where bridges overlap, the first in the list is returned.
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
        // Metres past the end of the deck, zero or less on it. With a deck height of 6 and 30 m
        // ramps, 10 m past the end gives a lift of 4, and a slack of 3 lowers that to 3.4.
        const float d = WrappedDistance(road, station, b.Station) - b.Length * 0.5f + slack;
        // Overlapping bridges give the highest lift, not the sum.
        if (d <= 0.0f)
            lift = std::max(lift, b.DeckHeight);
        else if (b.RampLength > 0.0f && d < b.RampLength)
            lift = std::max(lift, b.DeckHeight * (1.0f - d / b.RampLength));
    }
    return baseHeight_ + lift;
}

// The height is the centreline's, so the road is level across its width. On false, height is not
// written.
bool RoadNetwork::SurfaceHeight(const engine::Vec2& p, float& height) const
{
    const RoadHit hit = Nearest(p);
    if (!hit.IsOnRoad())
        return false;
    height = ProfileHeight(hit.Road, hit.Station) + ROAD_LIFT;
    return true;
}

// With stations 0, 10 and 25, station 10 gives 2, the segment that starts there, while values
// before the start or past the end clamp to 1 and 2. The road must have at least two points, which
// the callers check first.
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
    // A segment of no length gives its start point. A station past the end gives the last point,
    // on a loop too, as it does not wrap round.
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
    // The negated test also returns nothing for a NaN station.
    if (line.size() < 2 || !(to > from))
        return out;
    auto pointAt = [&](float s) {
        const engine::Vec2 q = PointAt(road, s);
        return engine::Vec3(q.x, ProfileHeight(road, s), q.y);
    };
    // Keep every corner, and cut the straights into pieces no longer than step.
    std::vector<float> marks{from};
    // Corners within a millimetre of either end are dropped, as they would make a sliver of a
    // piece. The ends of bridges get no mark of their own.
    for (float s : st)
        if (s > from + 1e-3f && s < to - 1e-3f)
            marks.push_back(s);
    marks.push_back(to);
    // A piece count is clamped before it becomes an int, whatever the length.
    constexpr float MAX_PIECES = 1e6f;
    for (size_t k = 0; k + 1 < marks.size(); ++k) {
        const float a = marks[k], b = marks[k + 1];
        // A step below half a metre counts as half a metre. From 0 to 25 with a corner at 10 and a
        // step of 4, the stretches give 3 and 4 pieces, so 8 points in all.
        const float count = std::ceil((b - a) / std::max(step, 0.5f));
        const int pieces = std::isfinite(count) ? static_cast<int>(std::clamp(count, 1.0f, MAX_PIECES)) : 1;
        for (int j = 0; j < pieces; ++j)
            out.push_back(pointAt(a + (b - a) * static_cast<float>(j) / static_cast<float>(pieces)));
    }
    // Each piece adds only its start, so the end is added once here.
    out.push_back(pointAt(to));
    return out;
}

} // namespace world
