// The road network's nearest-road queries look only at the grid cells
// around a point; they must give exactly what a scan of every segment of
// every road gives, ties and all.
#include "scenes/world/ContentLoader.h"
#include "scenes/world/RoadNetwork.h"
#include "scenes/world/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using world::RoadHit;
using world::RoadNetwork;

// Every segment of a road, the closest first (the first of equals).
RoadHit ScanProject(const RoadNetwork& roads, int road, Vec2 p)
{
    RoadHit hit;
    const auto& line = roads.Centreline(road);
    float station = 0.0f;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a = line[i], b = line[i + 1];
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 > 0.0f) {
            const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
            const Vec2 q = a + ab * t;
            const float d = glm::length(p - q);
            if (d < best) {
                best = d;
                hit.Road = road;
                hit.Distance = d;
                hit.Point = q;
                hit.Station = station + std::sqrt(len2) * t;
                hit.Direction = ab / std::sqrt(len2);
            }
        }
        station += glm::length(b - a);
    }
    hit.HalfWidth = roads.Roads()[road].Width * 0.5f;
    hit.EdgeDistance = hit.Distance - hit.HalfWidth;
    return hit;
}

// Every road, the one whose edge is closest first (the first of equals).
RoadHit ScanNearest(const RoadNetwork& roads, Vec2 p)
{
    RoadHit best;
    best.EdgeDistance = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        const RoadHit hit = ScanProject(roads, r, p);
        if (hit.IsValid() && hit.EdgeDistance < best.EdgeDistance)
            best = hit;
    }
    return best;
}

// Same road, point, distances, station and direction, bit for bit.
void ExpectSame(const RoadHit& got, const RoadHit& want, const std::string& what)
{
    EXPECT_EQ(got.Road, want.Road) << what;
    EXPECT_EQ(got.Distance, want.Distance) << what;
    EXPECT_EQ(got.EdgeDistance, want.EdgeDistance) << what;
    EXPECT_EQ(got.HalfWidth, want.HalfWidth) << what;
    EXPECT_EQ(got.Station, want.Station) << what;
    EXPECT_EQ(got.Point, want.Point) << what;
    EXPECT_EQ(got.Direction, want.Direction) << what;
}

std::string At(Vec2 p) { return "at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

void ExpectAllSame(const RoadNetwork& roads, Vec2 p)
{
    ExpectSame(roads.Nearest(p), ScanNearest(roads, p), "nearest " + At(p));
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r)
        ExpectSame(roads.Project(r, p), ScanProject(roads, r, p), "road " + std::to_string(r) + " " + At(p));
}

world::RoadData Road(const std::string& name, std::vector<Vec2> points, float width = 9.0f, bool isLoop = false)
{
    world::RoadData road;
    road.Name = name;
    road.Points = std::move(points);
    road.Width = width;
    road.IsLoop = isLoop;
    return road;
}

// A small town: a grid of streets 60 m apart meeting at junctions, a wide
// avenue beside a narrow lane, a ring road, a street with a repeated point,
// one long diagonal across many cells, and a road of one point.
RoadNetwork Town()
{
    return RoadNetwork({
        Road("North", {{0, 0}, {0, 120}}),
        Road("Middle", {{60, 0}, {60, 120}}),
        Road("South", {{120, 0}, {120, 120}}),
        Road("West", {{0, 0}, {120, 0}}),
        Road("East", {{0, 120}, {120, 120}}),
        Road("Avenue", {{200, -50}, {200, 200}}, 20.0f),
        Road("Lane", {{222, -50}, {222, 200}}, 4.0f),
        Road("Ring", {{300, 0}, {340, 0}, {340, 40}, {300, 40}}, 9.0f, true),
        Road("Kinked", {{0, 200}, {30, 200}, {30, 200}, {30, 260}}),
        Road("Diagonal", {{-100, -100}, {400, 400}}, 6.0f),
        Road("Stub", {{500, 500}}),
    }, {}, 0.0f);
}

TEST(RoadNetworkIndex, GivesWhatAScanOfEverySegmentGivesAtChosenPoints)
{
    const RoadNetwork roads = Town();
    const Vec2 points[] = {
        {0, 0},            // a corner where two streets start
        {60, 0},           // a T junction
        {60, 60},          // on a street, half way between two others
        {30, 60},          // exactly between two parallel streets
        {30, 30},          // equally far from four streets
        {90, 120},         // on a street's end
        {211, 75},         // between the wide avenue's edge and the lane's
        {215, 75},         // nearer the lane's centre, nearer the avenue's edge
        {320, 20},         // in the middle of the ring
        {300, 0},          // the ring's closing corner
        {30, 200},         // the repeated point
        {150, 150},        // on the diagonal, crossing a grid of cells
        {500, 500},        // the road of one point
        {64.0f, 33.0f},    // on a cell boundary
        {-5000, 0},        // far off the network, in every direction
        {0, 1e6f},
        {1e7f, -1e7f},
        {-3e30f, 3e30f},
    };
    for (const Vec2& p : points)
        ExpectAllSame(roads, p);
}

TEST(RoadNetworkIndex, GivesWhatAScanGivesAtRandomPointsOnAndOffTheShippedMaps)
{
    world::SeededRandom random(7);
    const RoadNetwork town = Town();
    for (int i = 0; i < 3000; ++i)
        ExpectAllSame(town, {random.Range(-200.0f, 600.0f), random.Range(-200.0f, 600.0f)});

    for (const char* name : {"terrain", "city"}) {
        auto map = world::ContentLoader::LoadMap(name);
        ASSERT_TRUE(map.IsOk()) << map.Error;
        const RoadNetwork& roads = map.Value->Roads();
        // Around the roads' own points, and anywhere over the map and past it.
        Vec2 lo(1e30f), hi(-1e30f);
        for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r)
            for (const Vec2& q : roads.Centreline(r)) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
                const Vec2 p = q + Vec2(random.Range(-15.0f, 15.0f), random.Range(-15.0f, 15.0f));
                ExpectSame(roads.Nearest(p), ScanNearest(roads, p), std::string(name) + " nearest " + At(p));
            }
        for (int i = 0; i < 1500; ++i) {
            const Vec2 p(random.Range(lo.x - 300.0f, hi.x + 300.0f), random.Range(lo.y - 300.0f, hi.y + 300.0f));
            ExpectSame(roads.Nearest(p), ScanNearest(roads, p), std::string(name) + " nearest " + At(p));
            const int r = random.Below(static_cast<int>(roads.Roads().size()));
            ExpectSame(roads.Project(r, p), ScanProject(roads, r, p), std::string(name) + " road " + std::to_string(r) + " " + At(p));
        }
    }
}

TEST(RoadNetworkIndex, AnswersLikeAScanWithNoRoadsAndForPointsThatAreNotNumbers)
{
    const RoadNetwork none({}, {}, 0.0f);
    EXPECT_FALSE(none.Nearest({1, 2}).IsValid());
    EXPECT_EQ(none.Nearest({1, 2}).EdgeDistance, std::numeric_limits<float>::max());

    const RoadNetwork roads = Town();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec2& p : {Vec2(nan, 0.0f), Vec2(0.0f, inf), Vec2(-inf, inf)}) {
        EXPECT_EQ(roads.Nearest(p).Road, ScanNearest(roads, p).Road);
        for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r)
            EXPECT_EQ(roads.Project(r, p).Road, ScanProject(roads, r, p).Road);
    }
}

} // namespace
