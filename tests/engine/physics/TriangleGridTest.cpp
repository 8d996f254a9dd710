// The triangle grid stands in for Bullet's tree walk: every ray and every
// box query must hand the callback the very calls the walk would (the same
// triangles, in the same order, with the same numbers, bit for bit), for
// hills, walls, long thin strips and rays along the grid's own lines, scaled
// and turned or not; play is only bit for bit the same if this holds.
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/TriangleGrid.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Hills 120 m across in 3 m squares, a row of house walls standing on them,
// and a long thin strip of road laid across, as the ground meshes mix them.
std::shared_ptr<const CollisionMesh> Ground()
{
    std::vector<Vec3> v;
    std::vector<uint32_t> i;
    constexpr int Cells = 40;
    constexpr float Size = 3.0f;
    for (int z = 0; z <= Cells; ++z)
        for (int x = 0; x <= Cells; ++x) {
            const float px = Size * static_cast<float>(x) - 60.0f, pz = Size * static_cast<float>(z) - 60.0f;
            v.push_back({px, 2.0f * std::sin(px * 0.11f) * std::cos(pz * 0.07f), pz});
        }
    for (int z = 0; z < Cells; ++z)
        for (int x = 0; x < Cells; ++x) {
            const uint32_t a = static_cast<uint32_t>(z * (Cells + 1) + x), b = a + 1, c = a + Cells + 1, d = c + 1;
            i.insert(i.end(), {a, c, b, b, c, d});
        }
    auto quad = [&](Vec3 p, Vec3 q, Vec3 r, Vec3 s) {
        const auto n = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {p, q, r, s});
        i.insert(i.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    };
    for (int h = 0; h < 6; ++h) {
        const float x = -40.0f + 14.0f * static_cast<float>(h);
        quad({x, -3, 10}, {x + 8, -3, 10}, {x + 8, 9, 10}, {x, 9, 10});
        quad({x, -3, 10}, {x, 9, 10}, {x, 9, 18}, {x, -3, 18});
    }
    quad({-58, 0.6f, -1}, {58, 0.7f, -0.5f}, {58, 0.7f, 0.5f}, {-58, 0.6f, 1});
    return CollisionMesh::Build(std::move(v), std::move(i));
}

struct Placement {
    btVector3 Scale;
    btTransform Pose;
};

std::vector<Placement> Placements()
{
    btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(13.5f, -2.25f, 7.0f));
    btTransform tilted(btQuaternion(btVector3(1, 0.2f, 0).normalized(), 0.15f), btVector3(-3.0f, 1.0f, 0.5f));
    return {{btVector3(1, 1, 1), btTransform::getIdentity()},
            {btVector3(2.0f, 0.5f, 1.5f), turned},
            {btVector3(1, 1, 1), tilted}};
}

// Every result a query hands on, with its numbers' bits.
struct RayRecord : btCollisionWorld::RayResultCallback {
    std::vector<std::vector<uint32_t>> Calls;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override
    {
        std::vector<uint32_t> call(6);
        std::memcpy(&call[0], &r.m_hitFraction, 4);
        std::memcpy(&call[1], &r.m_hitNormalLocal[0], 12);
        call[4] = static_cast<uint32_t>(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        call[5] = normalInWorld ? 1u : 0u;
        Calls.push_back(call);
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct TriangleRecord : btTriangleCallback {
    std::vector<std::vector<uint32_t>> Calls;
    void processTriangle(btVector3* t, int part, int index) override
    {
        std::vector<uint32_t> call(11);
        call[0] = static_cast<uint32_t>(part);
        call[1] = static_cast<uint32_t>(index);
        for (int k = 0; k < 3; ++k)
            std::memcpy(&call[2 + 3 * k], &t[k][0], 12);
        Calls.push_back(call);
    }
};

// A fixed sequence of numbers, so every run tests the same rays.
struct Numbers {
    uint32_t State = 12345;
    float Next(float lo, float hi)
    {
        State = State * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(State >> 8) / 16777216.0f;
    }
};

struct Rays {
    std::vector<std::pair<btVector3, btVector3>> List;
};

Rays SomeRays()
{
    Rays rays;
    Numbers n;
    auto add = [&](btVector3 a, btVector3 b) { rays.List.emplace_back(a, b); };
    for (int k = 0; k < 400; ++k) {
        // A wheel's ray: short and straight down.
        const btVector3 at(n.Next(-65, 65), n.Next(0, 4), n.Next(-65, 65));
        add(at, at - btVector3(0, n.Next(0.5f, 3), 0));
        // A chase camera's sight line: long and slanting.
        const btVector3 eye(n.Next(-60, 60), n.Next(1, 10), n.Next(-60, 60));
        add(eye, eye + btVector3(n.Next(-18, 18), n.Next(-8, 6), n.Next(-18, 18)));
        // Level with the ground, into the walls.
        const btVector3 side(n.Next(-60, 60), n.Next(0, 8), n.Next(-5, 25));
        add(side, side + btVector3(n.Next(-30, 30), 0, n.Next(-30, 30)));
    }
    // Down through vertices and along the hills' grid lines, where two
    // triangles give the same distance, and along a cell's edge.
    for (int k = -20; k <= 20; ++k) {
        const float x = 3.0f * static_cast<float>(k);
        add(btVector3(x, 5, x * 0.5f), btVector3(x, -5, x * 0.5f));
        add(btVector3(x, 5, 3.0f * static_cast<float>(k / 2)), btVector3(x, -5, 3.0f * static_cast<float>(k / 2)));
        add(btVector3(x, 1, -60), btVector3(x, 1, 60));
    }
    // Off the mesh, no length, and across all of it (the tree's own walk).
    add(btVector3(500, 5, 500), btVector3(500, -5, 500));
    add(btVector3(1, 1, 1), btVector3(1, 1, 1));
    add(btVector3(-200, 0.5f, -190), btVector3(200, 0.5f, 210));
    add(btVector3(0, 100, 0), btVector3(0, -100, 0));
    return rays;
}

TEST(TriangleGrid, RaysGetBulletsOwnAnswersCallForCall)
{
    const auto mesh = Ground();
    btBvhTriangleMeshShape* tree = mesh->Native();
    ASSERT_NE(mesh->Grid(), nullptr);
    ASSERT_TRUE(mesh->Grid()->IsUsable());
    const Rays rays = SomeRays();
    size_t hits = 0;
    for (const Placement& place : Placements()) {
        GriddedMeshShape shape(tree, *mesh->Grid());
        shape.setLocalScaling(place.Scale);
        btCollisionObject object;
        object.setCollisionShape(&shape);
        object.setWorldTransform(place.Pose);
        ASSERT_EQ(GriddedMeshShape::From(&shape), &shape);
        for (const auto& [from, to] : rays.List) {
            // Bullet's way: the scaled mesh's ray test down its tree.
            RayRecord bullet;
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            a.setOrigin(from);
            b.setOrigin(to);
            btCollisionWorld::rayTestSingle(a, b, &object, &shape, object.getWorldTransform(), bullet);
            RayRecord grid;
            shape.RayTest(object, from, to, grid);
            ASSERT_EQ(grid.Calls, bullet.Calls) << "ray from " << from.x() << " " << from.y() << " " << from.z() << " to " << to.x() << " "
                                                << to.y() << " " << to.z();
            hits += bullet.Calls.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(hits, rays.List.size() / 2) << "the rays meet something often enough to test the hits";
}

TEST(TriangleGrid, BoxQueriesGetBulletsOwnTrianglesInOrder)
{
    const auto mesh = Ground();
    btBvhTriangleMeshShape* tree = mesh->Native();
    Numbers n;
    size_t triangles = 0;
    for (const Placement& place : Placements()) {
        GriddedMeshShape shape(tree, *mesh->Grid());
        shape.setLocalScaling(place.Scale);
        for (int k = 0; k < 600; ++k) {
            // A bus's box, a passenger's, a speck, and some far bigger.
            const float size = k % 4 == 0 ? 0.01f : k % 4 == 1 ? 1.0f : k % 4 == 2 ? 12.0f : 150.0f;
            const btVector3 centre(n.Next(-70, 70), n.Next(-4, 6), n.Next(-70, 70));
            const btVector3 half(size * n.Next(0.2f, 1), size * n.Next(0.2f, 1), size * n.Next(0.2f, 1));
            TriangleRecord bullet, grid;
            shape.btScaledBvhTriangleMeshShape::processAllTriangles(&bullet, centre - half, centre + half);
            shape.processAllTriangles(&grid, centre - half, centre + half);
            ASSERT_EQ(grid.Calls, bullet.Calls) << "box " << k;
            triangles += bullet.Calls.size();
        }
    }
    EXPECT_GT(triangles, 1000u);
}

TEST(TriangleGrid, BoundsAreBulletsOwnToTheBit)
{
    const auto mesh = Ground();
    // The tree (and with it the grid) is built by the first Native().
    btBvhTriangleMeshShape* tree = mesh->Native();
    ASSERT_NE(mesh->Grid(), nullptr);
    GriddedMeshShape shape(tree, *mesh->Grid());
    Numbers n;
    // Scaled as the placements are, then mirrored and flattened to nothing
    // along one axis: the box is worked out again for each.
    const btVector3 scales[] = {btVector3(1, 1, 1), btVector3(2.0f, 0.5f, 1.5f), btVector3(-1.0f, 1.0f, 2.0f), btVector3(1.0f, 0.0f, 1.0f),
                                btVector3(1, 1, 1)};
    for (const btVector3& scale : scales) {
        shape.setLocalScaling(scale);
        for (int k = 0; k < 200; ++k) {
            const btQuaternion turn(btVector3(n.Next(-1, 1), n.Next(-1, 1), n.Next(-1, 1)).normalized(), n.Next(-3.2f, 3.2f));
            const btTransform pose(k % 3 == 0 ? btQuaternion::getIdentity() : turn, btVector3(n.Next(-900, 900), n.Next(-20, 20), n.Next(-900, 900)));
            btVector3 bulletMin, bulletMax, gridMin, gridMax;
            shape.btScaledBvhTriangleMeshShape::getAabb(pose, bulletMin, bulletMax);
            shape.getAabb(pose, gridMin, gridMax);
            ASSERT_EQ(std::memcmp(&gridMin, &bulletMin, 12), 0) << "pose " << k << " scale " << scale.x() << " " << scale.y() << " " << scale.z();
            ASSERT_EQ(std::memcmp(&gridMax, &bulletMax, 12), 0) << "pose " << k << " scale " << scale.x() << " " << scale.y() << " " << scale.z();
        }
    }
}

TEST(TriangleGrid, CountsInTheMeshAndEmptyMeshesHaveNone)
{
    const auto mesh = Ground();
    const size_t before = (mesh->BuildTree(), mesh->MemoryBytes());
    EXPECT_GE(before, mesh->Grid()->MemoryBytes() + mesh->Vertices().size() * sizeof(Vec3));
    EXPECT_EQ(CollisionMesh::Build({}, {})->Grid(), nullptr);
}

} // namespace
