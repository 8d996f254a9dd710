// The leaf walk stands in for Bullet's broadphase walk in every ray the game
// casts: for any ray or box cast it must ask the callback about the same
// objects in the same order and so hand it the same hits, bit for bit, as
// Bullet's walk of the same trees does, with bodies in the broadphase's
// moving tree and scenery in its fixed one, after things move, and in worlds
// it leaves to Bullet (many objects, a NaN box).
#include "engine/physics/LeafRayBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace engine;

namespace {

// Every question and every hit, with the numbers' bits.
template <typename Base>
struct Recorder : Base {
    using Base::Base;
    mutable std::vector<uint64_t> Log;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        Log.push_back(reinterpret_cast<uintptr_t>(proxy));
        return Base::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override
    {
        uint32_t bits[4];
        std::memcpy(&bits[0], &r.m_hitFraction, 4);
        std::memcpy(&bits[1], &r.m_hitNormalLocal[0], 12);
        for (uint32_t b : bits)
            Log.push_back(b);
        Log.push_back(r.m_localShapeInfo ? static_cast<uint64_t>(r.m_localShapeInfo->m_triangleIndex) : ~0ull);
        Log.push_back(reinterpret_cast<uintptr_t>(r.m_collisionObject) ^ (normalInWorld ? 1u : 0u));
        return Base::addSingleResult(r, normalInWorld);
    }
};
using Closest = Recorder<btCollisionWorld::ClosestRayResultCallback>;
using AllHits = Recorder<btCollisionWorld::AllHitsRayResultCallback>;

struct SweepRecorder : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    mutable std::vector<uint64_t> Log;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        Log.push_back(reinterpret_cast<uintptr_t>(proxy));
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override
    {
        uint32_t bits;
        std::memcpy(&bits, &r.m_hitFraction, 4);
        Log.push_back(bits);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// The same trees walked either way.
struct Switchable : LeafRayBroadphase {
    bool UseBullet = false;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override
    {
        if (UseBullet)
            btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
        else
            LeafRayBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
    }
};

struct World {
    btDefaultCollisionConfiguration Config;
    btCollisionDispatcher Dispatcher{&Config};
    Switchable Broadphase;
    btCollisionWorld Bullet{&Dispatcher, &Broadphase, &Config};
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
    std::vector<btVector3> Vertices;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> MeshData;

    ~World()
    {
        for (auto& o : Objects)
            Bullet.removeCollisionObject(o.get());
    }
    btCollisionObject& Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose)
    {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(pose);
        Bullet.addCollisionObject(o.get());
        Shapes.push_back(std::move(shape));
        Objects.push_back(std::move(o));
        return *Objects.back();
    }
    // Rolling ground 80 m across, boxes, balls and capsules on it, a few of
    // them overlapping and one standing where the ground is flat.
    void Fill(int props)
    {
        constexpr int Cells = 20;
        for (int z = 0; z <= Cells; ++z)
            for (int x = 0; x <= Cells; ++x) {
                const float px = 4.0f * static_cast<float>(x) - 40.0f, pz = 4.0f * static_cast<float>(z) - 40.0f;
                Vertices.emplace_back(px, std::sin(px * 0.1f) * std::cos(pz * 0.13f), pz);
            }
        for (int z = 0; z < Cells; ++z)
            for (int x = 0; x < Cells; ++x) {
                const int a = z * (Cells + 1) + x, b = a + 1, c = a + Cells + 1, d = c + 1;
                Indices.insert(Indices.end(), {a, c, b, b, c, d});
            }
        MeshData = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(Indices.size() / 3), Indices.data(), 3 * sizeof(int),
                                                                static_cast<int>(Vertices.size()), &Vertices[0][0], sizeof(btVector3));
        Add(std::make_unique<btBvhTriangleMeshShape>(MeshData.get(), true), btTransform::getIdentity());
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spot(-30.0f, 30.0f), size(0.5f, 4.0f);
        for (int i = 0; i < props; ++i) {
            std::unique_ptr<btCollisionShape> shape;
            if (i % 3 == 0)
                shape = std::make_unique<btBoxShape>(btVector3(size(random), size(random), size(random)));
            else if (i % 3 == 1)
                shape = std::make_unique<btSphereShape>(size(random));
            else
                shape = std::make_unique<btCapsuleShape>(size(random) * 0.3f, size(random));
            const btTransform pose(btQuaternion(btVector3(0, 1, 0), spot(random)), btVector3(spot(random), size(random), spot(random)));
            Add(std::move(shape), pose);
        }
    }
    // The broadphase's own bookkeeping: what has not moved for two passes
    // goes to the fixed tree; what moves now stays in (or goes back to) the
    // moving one.
    void Settle(int moving)
    {
        Bullet.setForceUpdateAllAabbs(false);
        for (auto& o : Objects)
            o->setActivationState(ISLAND_SLEEPING);
        for (int pass = 0; pass < 4; ++pass)
            Bullet.performDiscreteCollisionDetection();
        for (int i = 1; i <= moving && i < static_cast<int>(Objects.size()); ++i) {
            btTransform pose = Objects[i]->getWorldTransform();
            pose.getOrigin() += btVector3(0.3f, 0.0f, -0.2f);
            Objects[i]->setWorldTransform(pose);
            Bullet.updateSingleAabb(Objects[i].get());
        }
        Bullet.performDiscreteCollisionDetection();
    }
    // Props carried across the world, as a level's reset would.
    void Scatter(unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> spot(-30.0f, 30.0f);
        for (size_t i = 1; i < Objects.size(); i += 2) {
            btTransform pose = Objects[i]->getWorldTransform();
            pose.setOrigin(btVector3(spot(random), pose.getOrigin().y(), spot(random)));
            Objects[i]->setWorldTransform(pose);
            Bullet.updateSingleAabb(Objects[i].get());
        }
    }
};

std::vector<std::pair<btVector3, btVector3>> Rays()
{
    std::vector<std::pair<btVector3, btVector3>> rays;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spot(-45.0f, 45.0f), height(-2.0f, 12.0f), nudge(-1.0f, 1.0f);
    for (int i = 0; i < 400; ++i) {
        const btVector3 from(spot(random), height(random), spot(random));
        // Long rays across, short ones down (a wheel's), and camera-like ones.
        if (i % 3 == 0)
            rays.emplace_back(from, btVector3(spot(random), height(random), spot(random)));
        else if (i % 3 == 1)
            rays.emplace_back(from, from - btVector3(0.0f, 1.5f + nudge(random), 0.0f));
        else
            rays.emplace_back(from, from + btVector3(nudge(random) * 12.0f, -4.0f, nudge(random) * 12.0f));
    }
    // Along the axes (direction parts of zero), of no length, from inside a
    // prop (a hit at the ray's very start), and off the world.
    rays.emplace_back(btVector3(-40, 3, 0), btVector3(40, 3, 0));
    rays.emplace_back(btVector3(0, 3, -40), btVector3(0, 3, 40));
    rays.emplace_back(btVector3(5, 20, 5), btVector3(5, -20, 5));
    rays.emplace_back(btVector3(1, 2, 3), btVector3(1, 2, 3));
    rays.emplace_back(btVector3(500, 5, 500), btVector3(600, -5, 600));
    return rays;
}

template <typename Callback>
std::vector<uint64_t> Calls(World& world, bool useBullet, const btVector3& from, const btVector3& to)
{
    world.Broadphase.UseBullet = useBullet;
    Callback callback(from, to);
    world.Bullet.rayTest(from, to, callback);
    return callback.Log;
}

std::vector<uint64_t> SweepCalls(World& world, bool useBullet, const btVector3& from, const btVector3& to)
{
    world.Broadphase.UseBullet = useBullet;
    const btSphereShape ball(0.4f);
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    SweepRecorder callback(from, to);
    world.Bullet.convexSweepTest(&ball, start, end, callback);
    return callback.Log;
}

// Every ray, with either kind of callback, and a ball swept along each
// tenth; returns how many rays hit something.
int ExpectSameCalls(World& world)
{
    int hits = 0, i = 0;
    for (const auto& [from, to] : Rays()) {
        EXPECT_EQ(Calls<Closest>(world, true, from, to), Calls<Closest>(world, false, from, to))
            << "ray (" << from.x() << " " << from.y() << " " << from.z() << ") to (" << to.x() << " " << to.y() << " " << to.z() << ")";
        EXPECT_EQ(Calls<AllHits>(world, true, from, to), Calls<AllHits>(world, false, from, to));
        if (i++ % 10 == 0 && !(from == to)) {
            EXPECT_EQ(SweepCalls(world, true, from, to), SweepCalls(world, false, from, to));
        }
        Closest probe(from, to);
        world.Bullet.rayTest(from, to, probe);
        hits += probe.hasHit() ? 1 : 0;
    }
    return hits;
}

} // namespace

TEST(LeafRayBroadphase, AsksAndHitsAsBulletsWalkDoes)
{
    World world;
    world.Fill(30);
    // Some props in each of the broadphase's trees.
    world.Settle(8);
    ASSERT_GT(world.Broadphase.m_sets[0].m_leaves, 0);
    ASSERT_GT(world.Broadphase.m_sets[1].m_leaves, 0);
    // A prop the ray starts inside of: the closest hit at 0 ends the questions.
    world.Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3)));
    EXPECT_GT(ExpectSameCalls(world), 60);
    // Moved, taken out, put back: the list of leaves follows the trees.
    world.Scatter(3);
    EXPECT_GT(ExpectSameCalls(world), 60);
    world.Settle(20);
    EXPECT_GT(ExpectSameCalls(world), 60);
    btCollisionObject& prop = *world.Objects[3];
    world.Bullet.removeCollisionObject(&prop);
    EXPECT_GT(ExpectSameCalls(world), 60);
    world.Bullet.addCollisionObject(&prop);
    world.Settle(2);
    EXPECT_GT(ExpectSameCalls(world), 60);
}

TEST(LeafRayBroadphase, WorldsLeftToBulletAnswerAsBulletDoes)
{
    {
        // Too many objects for a walk without pruning.
        World world;
        world.Fill(LeafRayBroadphase::MaxLeaves);
        world.Settle(4);
        EXPECT_GT(ExpectSameCalls(world), 60);
    }
    {
        // A box with no order to it.
        World world;
        world.Fill(6);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        world.Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), btTransform(btQuaternion::getIdentity(), btVector3(nan, 1, 0)));
        world.Settle(2);
        // What a tree with a NaN in it still finds depends on how the
        // compiler's min and max take a NaN (clang's builds find a handful
        // of the hits GCC's do): only the sameness of the calls is asked.
        ExpectSameCalls(world);
    }
}
