// The meshes built from the shipped maps: roads lie on the ground at the
// height the loader gives, the collision surface carries the bus over the
// bridges, and buildings and scenery keep off the roads.
#include "scenes/world/ContentLoader.h"
#include "scenes/world/DressingScatter.h"
#include "scenes/world/ValueNoise.h"
#include "scenes/world/WorldGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Keeps a map together with the meshes built from it, so tests can compare mesh vertices with the
// roads and ground they came from.
struct Built {
    world::WorldMap Map;
    world::WorldMeshes Meshes;
};

const Built& Terrain()
{
    // Loaded and built on the first call, then shared by the tests in this process; it is const
    // because a change made by one test would reach the others.
    static const Built built = [] {
        auto map = world::ContentLoader::LoadMap("terrain");
        EXPECT_TRUE(map.IsOk()) << map.Error;
        // The lambda returns a value, so a failed load can't stop it with an ASSERT. It records
        // the failure and goes on with an empty map.
        world::WorldMap m = map.IsOk() ? std::move(*map.Value) : world::WorldMap();
        world::WorldMeshes meshes = world::WorldGeometry::Build(m);
        return Built{std::move(m), std::move(meshes)};
    }();
    return built;
}

const Built& City()
{
    static const Built built = [] {
        auto map = world::ContentLoader::LoadMap("city");
        EXPECT_TRUE(map.IsOk()) << map.Error;
        world::WorldMap m = map.IsOk() ? std::move(*map.Value) : world::WorldMap();
        world::WorldMeshes meshes = world::WorldGeometry::Build(m);
        return Built{std::move(m), std::move(meshes)};
    }();
    return built;
}

// The highest collision triangle over a ground point.
std::optional<float> SurfaceUnder(const world::CollisionMesh& mesh, float x, float z)
{
    // Stays empty when no triangle covers the point, which callers must tell apart from a surface
    // at height zero.
    std::optional<float> best;
    for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const engine::Vec3 a = mesh.Vertices[mesh.Indices[i]], b = mesh.Vertices[mesh.Indices[i + 1]],
                           c = mesh.Vertices[mesh.Indices[i + 2]];
        // Twice the triangle's signed area seen from above. It is near zero for upright or
        // degenerate triangles, which have no single height over a ground point and would make the
        // divisions below blow up.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::abs(d) < 1e-6f)
            continue;
        // Weights of the three corners at the point, in the ground plane. With a (0, 0), b (4, 0)
        // and c (0, 4), d is 16; the point (1, 1) gives u 0.5, v 0.25 and w 0.25, all positive, so
        // it lies inside.
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const float w = 1.0f - u - v;
        // The small negative allowance keeps a point on an edge shared by two triangles from being
        // missed by both through rounding.
        if (u < -1e-4f || v < -1e-4f || w < -1e-4f)
            continue;
        const float y = u * a.y + v * b.y + w * c.y;
        // Surfaces can lie over each other, as a bridge deck does over the river bed, and the
        // topmost is the one a bus would rest on.
        if (!best || y > *best)
            best = y;
    }
    return best;
}

} // namespace

TEST(WorldGeometry, TerrainStaysWithinTheTriangleBudget)
{
    // The upper limits bound the size of the meshes; the checks against zero catch a builder that
    // quietly produces nothing, which would pass any upper limit.
    const Built& t = Terrain();
    EXPECT_LE(t.Meshes.Collision.TriangleCount(), 60000u);
    EXPECT_LE(t.Meshes.Ground->TriangleCount(), 40000u);
    EXPECT_GT(t.Meshes.Roads->TriangleCount(), 0u);
    EXPECT_GT(t.Meshes.RoadSides->TriangleCount(), 0u);
    EXPECT_GT(t.Meshes.Bridges->TriangleCount(), 0u);
    EXPECT_GT(t.Meshes.Water->TriangleCount(), 0u);
}

TEST(WorldGeometry, RoadSurfaceFollowsTheProfileAndTheGroundStaysBelowIt)
{
    for (const Built* b : {&Terrain(), &City()}) {
        const world::WorldMap& map = b->Map;
        for (const engine::Vec3& p : b->Meshes.Roads->Positions()) {
            const world::RoadHit hit = map.Roads().Nearest({p.x, p.z});
            ASSERT_TRUE(hit.IsOnRoad(-0.1f));
            // Height of the flat road surface at the vertex's station. A vertex may stand above it
            // by at most the crown, with 2 cm of slack on either side.
            const float edge = map.Roads().ProfileHeight(hit.Road, hit.Station) + world::RoadNetwork::ROAD_LIFT;
            EXPECT_GE(p.y, edge - 0.02f) << p.x << ", " << p.z;
            EXPECT_LE(p.y, edge + world::WorldGeometry::CROWN + 0.02f) << p.x << ", " << p.z;
            // Ground higher than this would show through the road. Only the places where road
            // vertices stand are sampled.
            EXPECT_LE(map.Ground().SampleHeight(p.x, p.z), p.y + 0.01f) << "ground through the road at " << p.x << ", " << p.z;
        }
    }
}

TEST(WorldGeometry, SideRoadsStopAtTheEdgeOfTheRoadTheyJoin)
{
    const world::RoadNetwork& roads = Terrain().Map.Roads();
    // Indices are looked up by name because their place in the list depends on the map's data; -1
    // marks a road not found and stops the test before it is used as an index.
    int church = -1, valley = -1;
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        if (roads.Roads()[r].Name == "Church Lane")
            church = r;
        if (roads.Roads()[r].Name == "Valley Road")
            valley = r;
    }
    ASSERT_GE(church, 0);
    ASSERT_GE(valley, 0);
    // Church Lane runs between two ring-road T-junctions and across Valley Road.
    const auto stretches = world::WorldGeometry::OpenStretches(roads, church);
    // Two stretches mean a single gap. Valley Road crosses at station 480, so the gap runs from
    // half its width before 480 to half its width after, and each outer end stops half a ring-road
    // width short of the junction.
    ASSERT_EQ(stretches.size(), 2u);
    const float ringHalf = roads.Roads()[0].Width * 0.5f, valleyHalf = roads.Roads()[valley].Width * 0.5f;
    EXPECT_NEAR(stretches[0].first, ringHalf, 0.05f);
    EXPECT_NEAR(stretches[0].second, 480.0f - valleyHalf, 0.05f);
    EXPECT_NEAR(stretches[1].first, 480.0f + valleyHalf, 0.05f);
    EXPECT_NEAR(stretches[1].second, roads.RoadLength(church) - ringHalf, 0.05f);
    // The ring road, first in the list, is never cut.
    EXPECT_EQ(world::WorldGeometry::OpenStretches(roads, 0).size(), 1u);
}

TEST(WorldGeometry, CollisionCarriesTheBusOverEveryBridge)
{
    for (const Built* b : {&Terrain(), &City()}) {
        for (const world::BridgeData& bridge : b->Map.Roads().Bridges()) {
            // The bridge's centre is a ground-plane point, so its y is the world's z.
            const auto y = SurfaceUnder(b->Meshes.Collision, bridge.Center.x, bridge.Center.y);
            ASSERT_TRUE(y.has_value()) << bridge.Name;
            // Deck heights are given relative to the map's base height, not as world heights.
            const float deck = b->Map.Data().Ground.BaseHeight + bridge.DeckHeight;
            EXPECT_NEAR(*y, deck + world::RoadNetwork::ROAD_LIFT + world::WorldGeometry::CROWN, 0.1f) << bridge.Name;
            // The ground must be at least a metre below the deck; otherwise the height found above
            // could come from the terrain instead of the bridge.
            EXPECT_LT(b->Map.Ground().SampleHeight(bridge.Center.x, bridge.Center.y), deck - 1.0f) << bridge.Name;
        }
    }
}

TEST(WorldGeometry, CityBuildingsAndPavementsKeepOffTheStreets)
{
    const Built& c = City();
    ASSERT_TRUE(c.Meshes.Buildings);
    EXPECT_GT(c.Meshes.Buildings->TriangleCount(), 100u);
    EXPECT_GT(c.Meshes.LitWindows->TriangleCount(), 0u);
    // A lit window is a flat rectangle of two triangles, hence twice the window limit.
    EXPECT_LE(c.Meshes.LitWindows->TriangleCount(), 2u * world::WorldGeometry::MAX_LIT_WINDOWS);
    // The edge distance is measured from the side of the road, not its centre line, so this keeps
    // building vertices more than a metre clear whatever the road's width. Pavements may touch the
    // edge and get only a centimetre for rounding.
    for (const engine::Vec3& p : c.Meshes.Buildings->Positions())
        ASSERT_GT(c.Map.Roads().Nearest({p.x, p.z}).EdgeDistance, 1.0f) << p.x << ", " << p.z;
    for (const engine::Vec3& p : c.Meshes.Pavements->Positions())
        ASSERT_GT(c.Map.Roads().Nearest({p.x, p.z}).EdgeDistance, -0.01f) << p.x << ", " << p.z;
    EXPECT_LE(c.Meshes.Collision.TriangleCount(), 60000u);
}

TEST(WorldGeometry, ScatteredSceneryIsRepeatableAndClearOfRoadsAndWater)
{
    const world::WorldMap& map = Terrain().Map;
    ASSERT_TRUE(map.Data().GreenDressing && map.Data().SnowDressing);
    for (const auto& settings : {*map.Data().GreenDressing, *map.Data().SnowDressing}) {
        const auto items = world::DressingScatter::Scatter(map, settings);
        // A second run with the same map and settings must match the first exactly, position by
        // position; the size check comes first so that indexing the second list stays in range.
        const auto again = world::DressingScatter::Scatter(map, settings);
        ASSERT_EQ(items.size(), again.size());
        const int wanted = settings.Trees + settings.Bushes + settings.Fences + settings.Rocks + settings.Pines + settings.SnowBanks;
        // The scatter may drop items it can't place, but fewer than a tenth or so: with 200
        // wanted, more than 180 must come out.
        EXPECT_GT(static_cast<int>(items.size()), wanted * 9 / 10);
        for (size_t i = 0; i < items.size(); ++i) {
            const engine::Vec3 p = items[i].Position;
            ASSERT_EQ(p, again[i].Position);
            EXPECT_FALSE(map.Roads().Nearest({p.x, p.z}).IsOnRoad()) << p.x << ", " << p.z;
            EXPECT_FALSE(map.IsInWater({p.x, p.z}, 2.0f)) << p.x << ", " << p.z;
            // Items stand on the sampled ground, so a change to the ground's height function must
            // reach the scatter as well.
            EXPECT_NEAR(p.y, map.Ground().SampleHeight(p.x, p.z), 1e-4f);
        }
        const auto meshes = world::WorldGeometry::BuildDressing(items);
        size_t triangles = 0;
        for (const auto& [kind, mesh] : meshes)
            triangles += mesh->TriangleCount();
        EXPECT_LT(triangles, 120000u);
    }
    const auto lamps = world::DressingScatter::ScatterCity(City().Map);
    EXPECT_GT(lamps.size(), 100u);
    for (const auto& item : lamps)
        EXPECT_FALSE(City().Map.Roads().Nearest({item.Position.x, item.Position.z}).IsOnRoad());
}

// The loader refuses roads this long, but the builders must not depend on
// it: past 262 km a float station no longer moves by a centimetre, which
// once stalled the walk along the road and then read an empty sample.
TEST(WorldGeometry, ARoadFarPastAFloatsCentimetresStillBuilds)
{
    // Cross comes first in the list, so the gap is cut into Long, at index 1. With a width of 10
    // it reaches 5 m to each side of 290000, from 289995 to 290005.
    world::RoadData cross{"Cross", 10.0f, false, {{290000.0f, -20.0f}, {290000.0f, 20.0f}}};
    world::RoadData long_{"Long", 10.0f, false, {{0.0f, 0.0f}, {300000.0f, 0.0f}}};
    const world::RoadNetwork roads({cross, long_}, {}, 0.0f);
    const auto stretches = world::WorldGeometry::OpenStretches(roads, 1);
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_NEAR(stretches[0].first, 0.0f, 0.01f);
    // Near 290000 neighbouring floats are 1/32 m apart, so this tolerance is wider than the one
    // used at station zero.
    EXPECT_NEAR(stretches[0].second, 289995.0f, 0.1f);
    EXPECT_NEAR(stretches[1].first, 290005.0f, 0.1f);
    EXPECT_NEAR(stretches[1].second, 300000.0f, 0.01f);
    EXPECT_NEAR(roads.PointAt(1, 299999.5f).x, 299999.5f, 0.05f);
    EXPECT_EQ(roads.DirectionAt(1, 150000.0f), engine::Vec2(1.0f, 0.0f));
    const auto mesh = world::WorldGeometry::BuildRoads(roads);
    ASSERT_TRUE(mesh);
}

// Numbers no map should hold still turn into cells and lattice points
// without a conversion out of an int's range (the sanitizer build checks).
TEST(WorldGeometry, NoiseAndGroundReadAnyPointSafely)
{
    const world::ValueNoise noise(7);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const auto& [x, z] : std::vector<std::pair<float, float>>{{3e9f, -3e9f}, {nan, 1.0f}, {inf, -inf}, {1e38f, 2.5f}}) {
        // A NaN result fails both comparisons, so the range check also proves that the noise is a
        // number.
        const float v = noise.Fractal(x, z, 4);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << x << ", " << z;
        const float h = Terrain().Map.Ground().SampleHeight(x, z);
        EXPECT_TRUE(std::isfinite(h)) << x << ", " << z;
    }
}
