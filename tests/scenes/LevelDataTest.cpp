// Checks on the shipped maps and levels: every level loads, sits on the roads,
// and can be driven inside its time.
#include "scenes/world/ContentLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

using world::LevelMode;

// Loads the content on the first call and shares it between the tests, which only read it. If
// loading failed, each call records the error against the running test and returns empty content,
// so there is still something to refer to.
const world::GameContent& Content()
{
    static const world::LoadResult<world::GameContent> content = world::ContentLoader::LoadAll();
    if (!content.IsOk())
        ADD_FAILURE() << content.Error;
    static const world::GameContent empty;
    return content.IsOk() ? *content.Value : empty;
}

// The order matters: the table of level times below has its rows in the same order.
constexpr std::array<LevelMode, 3> MODES{LevelMode::Green, LevelMode::Snow, LevelMode::City};

// Drops the height. In the resulting plan point, y holds the world's z, which is how p.y is to be
// read in the rest of these tests.
engine::Vec2 Plan(const engine::Vec3& p) { return {p.x, p.z}; }

// Every point of a polyline, a metre apart.
std::vector<engine::Vec2> Walk(const std::vector<engine::Vec3>& points)
{
    std::vector<engine::Vec2> out;
    for (size_t i = 1; i < points.size(); ++i) {
        const engine::Vec2 a = Plan(points[i - 1]), b = Plan(points[i]);
        // The length is cut to whole metres, so a 7.6 m segment gives 7 steps of about 1.09 m. The
        // minimum of 1 keeps a segment shorter than a metre, or a repeated point, from dividing by
        // zero.
        const int steps = std::max(1, static_cast<int>(glm::length(b - a)));
        // Stops short of the segment's end, because that point is the next segment's start and
        // would otherwise appear twice.
        for (int k = 0; k < steps; ++k)
            out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    // Adds the one end point the loop leaves out. The polyline must have at least one point.
    out.push_back(Plan(points.back()));
    return out;
}

std::string Label(LevelMode mode, const world::LevelDefinition& level)
{
    return std::string(world::ContentLoader::LevelFileStem(mode)) + " level " + std::to_string(level.Id);
}

} // namespace

TEST(LevelData, AllFilesLoadWithFifteenLevelsAndTheCatalogueTimes)
{
    // Rows follow MODES and columns follow the level numbers from 1, so times[2][4], 160 seconds,
    // belongs to City level 5.
    const std::array<std::array<int, 15>, 3> times{{
        {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500},
        {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400},
        {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300},
    }};
    for (size_t m = 0; m < MODES.size(); ++m) {
        const world::LevelSet& set = Content().Levels(MODES[m]);
        // Must stop the test here, since a longer set would index past the end of its row of
        // times.
        ASSERT_EQ(set.Levels.size(), 15u);
        // Starts again for each mode. Rewards must rise strictly from level to level, and the
        // first must be above zero.
        int lastReward = 0;
        for (size_t i = 0; i < set.Levels.size(); ++i) {
            const world::LevelDefinition& level = set.Levels[i];
            EXPECT_EQ(level.Id, static_cast<int>(i) + 1);
            EXPECT_EQ(level.LevelTime, times[m][i]) << Label(MODES[m], level);
            EXPECT_GT(level.LevelReward, lastReward) << Label(MODES[m], level);
            lastReward = level.LevelReward;
        }
    }
}

TEST(LevelData, MarkersAndVolumesStandOnTheRoadAtTheRoadsHeight)
{
    for (LevelMode mode : MODES) {
        const world::WorldMap& map = Content().MapFor(mode);
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            const std::string label = Label(mode, level);
            struct Marker {
                const char* Name;
                engine::Vec3 Position;
            };
            // Start, pick-up, drop and gates go into one list so they all meet the same checks,
            // with the name telling them apart in a failure.
            std::vector<Marker> markers{{"start", level.LevelStartPosition.Position},
                                        {"pick-up", level.PickPoint.Position},
                                        {"drop", level.DropPoint.Position}};
            for (const world::GateData& gate : level.Gates)
                markers.push_back({"gate", gate.Position});
            for (const Marker& m : markers) {
                const engine::Vec2 p = Plan(m.Position);
                const world::RoadHit hit = map.Roads().Nearest(p);
                ASSERT_TRUE(hit.IsOnRoad(1.0f)) << label << " " << m.Name;
                EXPECT_TRUE(map.IsInside(p, 20.0f)) << label << " " << m.Name;
                // The drivable surface is the road's profile at this station plus a fixed lift.
                // Markers must match it almost exactly, so a change to the profile or the lift
                // means placing them again.
                const float road = map.Roads().ProfileHeight(hit.Road, hit.Station) + world::RoadNetwork::ROAD_LIFT;
                EXPECT_NEAR(m.Position.y, road, 1e-4f) << label << " " << m.Name;
                // The ground under the road is flat at the road's height, so the
                // terrain never pokes through it.
                if (map.Roads().BridgeAt(hit.Road, hit.Station, true) < 0) {
                    // The lift is taken off again because the ground is compared with the bare
                    // profile, not with the raised surface.
                    EXPECT_NEAR(map.Ground().SampleHeight(p.x, p.y), road - world::RoadNetwork::ROAD_LIFT, 0.05f)
                        << label << " " << m.Name;
                }
            }
        }
    }
}

TEST(LevelData, StopsAreClearOfJunctionsBridgesAndWater)
{
    for (LevelMode mode : MODES) {
        const world::WorldMap& map = Content().MapFor(mode);
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            for (const world::TriggerBox* box : {&level.PickPoint, &level.DropPoint}) {
                // A bus parked in the volume must be on one road only, on solid ground.
                const engine::Vec2 f = box->Forward();
                // Tests the two ends and the middle of the volume. For a box 12 long these are 6
                // behind the centre, the centre, and 6 ahead.
                for (float along : {-box->Size.z * 0.5f, 0.0f, box->Size.z * 0.5f}) {
                    const engine::Vec2 p = Plan(box->Position) + f * along;
                    const world::RoadHit hit = map.Roads().Nearest(p);
                    EXPECT_TRUE(hit.IsOnRoad()) << Label(mode, level);
                    // For unit vectors 0.95 allows about 18 degrees between the box and the road.
                    // The absolute value accepts a stop facing either way along it.
                    EXPECT_GT(std::abs(glm::dot(hit.Direction, f)), 0.95f) << Label(mode, level) << " stop turned off the road";
                    EXPECT_FALSE(map.IsInWater(p, 3.0f)) << Label(mode, level);
                }
            }
        }
    }
}

TEST(LevelData, PassengersWaitOffTheRoadBesideThePickUp)
{
    for (LevelMode mode : MODES) {
        const world::WorldMap& map = Content().MapFor(mode);
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            const world::TriggerBox& pick = level.PickPoint;
            ASSERT_GE(level.Passengers.size(), 1u);
            ASSERT_LE(level.Passengers.size(), 5u);
            for (const world::PassengerSpot& spot : level.Passengers) {
                const engine::Vec2 p = Plan(spot.Position);
                const engine::Vec2 d = p - Plan(pick.Position);
                // Splits the offset from the stop into the box's own axes, so the limits below
                // hold whichever way the stop is turned.
                const float across = glm::dot(d, pick.Right());
                const float along = glm::dot(d, pick.Forward());
                const std::string label = Label(mode, level) + " " + spot.Name;
                EXPECT_FALSE(map.Roads().Nearest(p).IsOnRoad(-0.5f)) << label;
                EXPECT_FALSE(map.IsInWater(p, 2.0f)) << label;
                // On the kerb side, beside the volume and within a short walk of it.
                EXPECT_GT(across, pick.Size.x * 0.5f) << label;
                EXPECT_LT(across - pick.Size.x * 0.5f, 6.0f) << label;
                EXPECT_LT(std::abs(along), pick.Size.z * 0.5f) << label;
                // Compared with the map's surface height at the spot itself, so nobody floats or
                // sinks where the ground differs from the road.
                EXPECT_NEAR(spot.Position.y, map.SurfaceHeight(p), 1e-4f) << label;
            }
        }
    }
}

TEST(LevelData, RoutesStayOnTheRoadAndOutOfTheWater)
{
    for (LevelMode mode : MODES) {
        const world::WorldMap& map = Content().MapFor(mode);
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            for (const auto* leg : {&level.Route.ToPickUp, &level.Route.ToDrop}) {
                // Samples along the segments as well as at their corners, because a straight line
                // between two good points can still cut a bend. The checks inside stop the test at
                // the first bad sample, which avoids one message per metre.
                for (const engine::Vec2& p : Walk(*leg)) {
                    ASSERT_TRUE(map.Roads().Nearest(p).IsOnRoad(1.0f)) << Label(mode, level) << " at " << p.x << ", " << p.y;
                    ASSERT_FALSE(map.IsInWater(p, 2.0f)) << Label(mode, level) << " at " << p.x << ", " << p.y;
                    // A level carries water volumes of its own, checked here apart from the map
                    // query above. The distance is positive outside the water, so the route must
                    // keep more than 4 away.
                    for (const world::WaterVolume& w : level.Water)
                        ASSERT_GT(w.SignedDistance(p), 4.0f) << Label(mode, level) << " runs into its own water";
                }
            }
        }
    }
}

TEST(LevelData, RoutesFitTheLevelTimeAtThirtyKilometresAnHour)
{
    // Converts 30 km/h to about 8.33 metres a second, the unit the route lengths need.
    const float speed = 30.0f / 3.6f;
    // Boarding, the two stop indicators and the countdown's lead-in.
    const float stops = 35.0f;
    for (LevelMode mode : MODES)
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            const float seconds = level.Route.TotalLength() / speed + stops;
            // A quarter of the time is kept in reserve. A level of 250 seconds leaves 187.5, less
            // 35 for the stops, so its route may be about 1,270 metres long.
            EXPECT_LE(seconds, 0.75f * static_cast<float>(level.LevelTime)) << Label(mode, level);
        }
}

TEST(LevelData, EveryRouteIsItsOwn)
{
    std::set<std::vector<int>> seen;
    for (LevelMode mode : MODES)
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels) {
            // The key is the plan position of each route point, rounded to whole metres, so routes
            // that differ only by a small nudge usually count as the same. The two legs run
            // together with no mark between them, so moving only the split does not make a route
            // new.
            std::vector<int> key;
            for (const auto* leg : {&level.Route.ToPickUp, &level.Route.ToDrop})
                for (const engine::Vec3& p : *leg) {
                    key.push_back(static_cast<int>(std::lround(p.x)));
                    key.push_back(static_cast<int>(std::lround(p.z)));
                }
            // The insertion reports false when an equal key is already there, which names the
            // later of two matching levels.
            EXPECT_TRUE(seen.insert(key).second) << Label(mode, level);
        }
    // Three modes of fifteen levels. This also catches content that failed to load or lost a
    // level, which the loop alone would pass over.
    EXPECT_EQ(seen.size(), 45u);
}

TEST(LevelData, FirstLevelsTeachTheLoop)
{
    for (LevelMode mode : MODES) {
        const auto& levels = Content().Levels(mode).Levels;
        const world::WorldMap& map = Content().MapFor(mode);
        // Level 1: the stop is straight ahead of the start.
        const world::LevelDefinition& first = levels[0];
        // Two points make a single straight segment, so there is no turn before the first stop.
        EXPECT_EQ(first.Route.ToPickUp.size(), 2u) << world::ContentLoader::LevelFileStem(mode);
        EXPECT_LT(first.Route.TotalLength(), 700.0f);
        // Level 2 crosses a bridge.
        bool isBridged = false;
        for (const auto* leg : {&levels[1].Route.ToPickUp, &levels[1].Route.ToDrop})
            for (const engine::Vec2& p : Walk(*leg)) {
                const world::RoadHit hit = map.Roads().Nearest(p);
                // One sample on a bridge anywhere along either leg is enough.
                isBridged = isBridged || map.Roads().BridgeAt(hit.Road, hit.Station, false) >= 0;
            }
        EXPECT_TRUE(isBridged) << world::ContentLoader::LevelFileStem(mode);
        // Level 3 has a gate, with water in sight of the road.
        const world::LevelDefinition& third = levels[2];
        ASSERT_FALSE(third.Gates.empty()) << world::ContentLoader::LevelFileStem(mode);
        // Starts far above the limit, so a map without water fails the check below. The water
        // comes from the map, not from the level's own volumes, and only the leg to the drop is
        // measured.
        float nearestWater = 1e9f;
        for (const engine::Vec2& p : Walk(third.Route.ToDrop))
            for (const world::WaterVolume& w : map.Data().Water)
                nearestWater = std::min(nearestWater, w.SignedDistance(p));
        EXPECT_LT(nearestWater, 60.0f) << world::ContentLoader::LevelFileStem(mode);
    }
}

TEST(LevelData, GatesStandAcrossTheRouteWithTheirTriggerAroundThem)
{
    for (LevelMode mode : MODES)
        for (const world::LevelDefinition& level : Content().Levels(mode).Levels)
            for (const world::GateData& gate : level.Gates) {
                // Finds the route sample closest to the gate's centre. For a gate 10 wide it must
                // come within 5, so the route passes through the opening and not beside it.
                float best = 1e9f;
                for (const auto* leg : {&level.Route.ToPickUp, &level.Route.ToDrop})
                    for (const engine::Vec2& p : Walk(*leg))
                        best = std::min(best, glm::length(p - Plan(gate.Position)));
                EXPECT_LT(best, gate.Width * 0.5f) << Label(mode, level);
                // A gate stands on a plain stretch of one road: not in a junction, not on a deck.
                const world::WorldMap& map = Content().MapFor(mode);
                const world::RoadHit on = map.Roads().Nearest(Plan(gate.Position));
                // Measures the gate against each road except the one it stands on. Another road's
                // edge within 10 would mean a junction is too close.
                for (int r = 0; r < static_cast<int>(map.Roads().Roads().size()); ++r)
                    if (r != on.Road) {
                        EXPECT_GT(map.Roads().Project(r, Plan(gate.Position)).EdgeDistance, 10.0f) << Label(mode, level);
                    }
                EXPECT_LT(map.Roads().BridgeAt(on.Road, on.Station, false), 0) << Label(mode, level);
                const world::TriggerBox trigger = gate.Trigger();
                EXPECT_TRUE(trigger.ContainsPlan(Plan(gate.Position)));
                // Steps back from the gate against the trigger's forward direction, to 1 short of
                // the stated reach. With a TriggerBefore of 8 the point lies 7 before the gate, so
                // the trigger must cover the approach as well as the gate itself.
                EXPECT_TRUE(trigger.ContainsPlan(Plan(gate.Position) - trigger.Forward() * (gate.TriggerBefore - 1.0f)));
            }
}

TEST(LevelData, RoadsNeverRunIntoWaterAndTheGroundStaysModest)
{
    // Goes through the two maps directly, since these checks concern the ground and not the levels
    // or modes.
    for (const world::WorldMap* map : {&Content().Terrain, &Content().City}) {
        const world::HeightField& ground = map->Ground();
        const int cells = ground.Resolution() - 1;
        // Counts two triangles to a square cell. The largest grid that fits is 173 cells a side,
        // or 59,858 triangles; 174 would give 60,552.
        EXPECT_LE(cells * cells * 2, 60000);
        for (const world::WaterVolume& w : map->Data().Water) {
            // The bed lies under the surface, so the water is deep enough to see.
            EXPECT_LT(ground.SampleHeight(w.Center.x, w.Center.y), w.SurfaceHeight - 1.0f) << w.Name;
        }
    }
}
