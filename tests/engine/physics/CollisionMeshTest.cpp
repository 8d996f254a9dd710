// A collision mesh built once and shared by many mesh colliders collides as
// a collider's private triangles do, scaled or not, and lives as long as
// anything uses it: a collider destroyed or a scene unloaded leaves the
// others (and the next load) colliding.
#include "PhysicsTestScene.h"

#include "engine/physics/CollisionMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace physics_test;

namespace {

constexpr double Step = 1.0 / 60.0;

// A hilly square of ground 32 m across, its corner at the origin, like a
// patch of the terrain's collision.
struct Triangles {
    std::vector<Vec3> Vertices;
    // Three indices per triangle, each pointing into Vertices.
    std::vector<uint32_t> Indices;
};

// Builds a grid of 16 x 16 cells, each 2 m wide, with 17 x 17 = 289 vertices and 512 triangles.
// The scale is multiplied into the vertices themselves, which is how the reference mesh gets its
// size.
Triangles Hills(Vec3 scale = Vec3(1.0f))
{
    constexpr int Cells = 16;
    constexpr float Size = 32.0f;
    Triangles t;
    for (int z = 0; z <= Cells; ++z)
        for (int x = 0; x <= Cells; ++x) {
            const float px = Size * static_cast<float>(x) / Cells;
            const float pz = Size * static_cast<float>(z) / Cells;
            // The waves stay within 1.5 m and the ramp adds up to 3.2 m at the far side, so
            // unscaled heights lie between -1.5 and 4.7. The bounds in the tests below rest on
            // this range.
            const float h = 1.5f * std::sin(px * 0.4f) * std::cos(pz * 0.3f) + 0.1f * px;
            t.Vertices.push_back(Vec3(px, h, pz) * scale);
        }
    for (int z = 0; z < Cells; ++z)
        for (int x = 0; x < Cells; ++x) {
            // The corners of one cell, where a row holds 17 vertices: for x = 1 and z = 2 they are
            // a = 35, b = 36, c = 52 and d = 53. Both triangles are wound so that their normals
            // point up, and reordering the indices would turn the ground over.
            const uint32_t a = static_cast<uint32_t>(z * (Cells + 1) + x);
            const uint32_t b = a + 1, c = a + Cells + 1, d = c + 1;
            t.Indices.insert(t.Indices.end(), {a, c, b, b, c, d});
        }
    return t;
}

std::shared_ptr<const CollisionMesh> SharedHills()
{
    Triangles t = Hills();
    return CollisionMesh::Build(std::move(t.Vertices), std::move(t.Indices));
}

// Sets the place and scale before adding the component, so the collider does not exist at any
// other size. The collider shares the mesh given to it, and the caller's pointer stays valid.
MeshCollider& PlaceShared(Runtime& rt, const std::string& name, const std::shared_ptr<const CollisionMesh>& mesh, Vec3 position,
                          Vec3 scale = Vec3(1.0f))
{
    SceneObject& o = rt.CreateObject(name);
    o.GetTransform().LocalPosition = position;
    o.GetTransform().LocalScale = scale;
    return o.AddComponent<MeshCollider>(mesh);
}

struct Ray {
    Vec3 From;
    // Not necessarily of unit length: slanting entries such as (1, -1, 0.4) are handed on as they
    // are.
    Vec3 Dir;
};

// Straight down, slanting, grazing along a slope, from below, and past the edge.
const std::vector<Ray> Rays{
    {{4.3f, 20, 4.7f}, {0, -1, 0}}, {{13.3f, 20, 27.1f}, {0, -1, 0}}, {{25.3f, 20, 9.4f}, {0, -1, 0}},
    {{-5, 15, 3}, {1, -1, 0.4f}}, {{40, 10, 30}, {-1, -0.5f, -0.7f}}, {{0.5f, 1.2f, 10}, {1, 0.02f, 0.1f}},
    {{7.2f, -20, 7.5f}, {0, 1, 0}},     {{-3, 20, -3}, {0, -1, 0}},       {{70, 20, 70}, {0, -1, 0}},
};

struct Hit {
    bool Any = false;
    RaycastHit Info;
};

// Info is meaningful only when Any is true. The reach of 200 m is longer than any distance to the
// ground in these cases, so a miss means that the ray passes it by.
Hit Cast(Runtime& rt, const Ray& ray)
{
    Hit h;
    h.Any = rt.Physics().RaycastScenery(ray.From, ray.Dir, 200.0f, h.Info);
    return h;
}

struct ScaleCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there, without spaces.
    std::string Name;
    Vec3 Position;
    Vec3 Scale;
};

class SharedMeshAsPrivate : public ::testing::TestWithParam<ScaleCase> {};

} // namespace

// The reference has the scale baked into its own triangles; the shared mesh
// is unscaled and its collider's object carries the scale.
TEST_P(SharedMeshAsPrivate, GivesTheSameRayHitsAndContacts)
{
    const ScaleCase& c = GetParam();
    Runtime reference;
    Triangles baked = Hills(c.Scale);
    SceneObject& own = reference.CreateObject("Own");
    own.GetTransform().LocalPosition = c.Position;
    MeshCollider& ownCollider = own.AddComponent<MeshCollider>(baked.Vertices, baked.Indices);
    Runtime shared;
    MeshCollider& sharedCollider = PlaceShared(shared, "Shared", SharedHills(), c.Position, c.Scale);
    reference.Frame(Step);
    shared.Frame(Step);

    int hits = 0;
    for (size_t i = 0; i < Rays.size(); ++i) {
        // The start point is scaled and moved along with the ground, while the direction stays as
        // it is. In a stretched case the ray may meet another spot than in the unscaled one, but
        // it is the same spot in both worlds.
        Ray ray{Rays[i].From * c.Scale + c.Position, Rays[i].Dir};
        const Hit want = Cast(reference, ray);
        const Hit got = Cast(shared, ray);
        SCOPED_TRACE("ray " + std::to_string(i));
        // Stops here on a mismatch, as the hit details of a ray that missed are not worth
        // comparing.
        ASSERT_EQ(got.Any, want.Any);
        if (!want.Any)
            continue;
        ++hits;
        EXPECT_NEAR(glm::distance(got.Info.Point, want.Info.Point), 0.0f, 2e-3f);
        EXPECT_NEAR(got.Info.Distance, want.Info.Distance, 2e-3f);
        // Allows less than one degree between the normals. The stretched case is the hard one,
        // since under uneven scaling a normal does not transform like a point on the surface does.
        EXPECT_GT(glm::dot(got.Info.Normal, want.Info.Normal), 0.9999f);
        EXPECT_EQ(want.Info.HitCollider, &ownCollider);
        EXPECT_EQ(got.Info.HitCollider, &sharedCollider);
    }
    // Two of the nine rays start past the edge, so at most seven can hit. Without this floor, two
    // worlds in which nothing is hit would agree perfectly.
    EXPECT_GE(hits, 6) << "the table should mostly hit";

    // Boxes dropped at a few places come to rest on the same surface.
    const std::vector<Vec3> drops{{6, 0, 6}, {16, 0, 20}, {27, 0, 12}};
    std::vector<SceneObject*> wantBoxes, gotBoxes;
    for (const Vec3& d : drops) {
        // The starting height grows with the ground: 7 m above its origin at scale 1 and 10 m at
        // scale 2, where the hills reach at most 9.4 m.
        const Vec3 at = d * c.Scale + c.Position + Vec3(0, 4.0f + 3.0f * c.Scale.y, 0);
        wantBoxes.push_back(&MakeBox(reference, "Box", at));
        gotBoxes.push_back(&MakeBox(shared, "Box", at));
    }
    reference.RunFor(2.0, Step);
    shared.RunFor(2.0, Step);
    for (size_t i = 0; i < drops.size(); ++i) {
        const Vec3 want = wantBoxes[i]->GetTransform().Position();
        const Vec3 got = gotBoxes[i]->GetTransform().Position();
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_NEAR(glm::distance(got, want), 0.0f, 0.02f);
        // Agreement alone is not enough, as both boxes could fall alike. The ground goes no lower
        // than 1.5 times its scale below its origin, so a box under 2 times has gone through.
        EXPECT_GT(want.y, c.Position.y - 2.0f * c.Scale.y) << "the reference box fell through";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SharedMeshAsPrivate,
                         ::testing::Values(ScaleCase{"Unscaled", Vec3(0.0f), Vec3(1.0f)},
                                           ScaleCase{"MovedAndDoubled", Vec3(-40, -3, 12), Vec3(2.0f)},
                                           ScaleCase{"Stretched", Vec3(5, 1, -8), Vec3(1.5f, 0.5f, 2.5f)}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.Name; });

TEST(CollisionMesh, KeepsOneCopyOfTheTrianglesAndReportsThem)
{
    Triangles t = Hills();
    // Remembered before the move. Moving a vector hands over its buffer, so finding the same
    // address in the mesh proves that no copy was made.
    const Vec3* data = t.Vertices.data();
    const size_t vertices = t.Vertices.size(), triangles = t.Indices.size() / 3;
    t.Indices.push_back(0);   // a trailing partial triangle is dropped
    auto mesh = CollisionMesh::Build(std::move(t.Vertices), std::move(t.Indices));
    EXPECT_EQ(mesh->Vertices().data(), data) << "moved in, not copied";
    EXPECT_EQ(mesh->Vertices().size(), vertices);
    EXPECT_EQ(mesh->TriangleCount(), triangles);
    EXPECT_FALSE(mesh->IsEmpty());
    const size_t triangleBytes = mesh->MemoryBytes();
    // A lower bound only, which leaves room for whatever else the mesh counts. This figure is
    // taken before there is a tree, so the growth checked further down is the tree's share.
    EXPECT_GE(triangleBytes, vertices * sizeof(Vec3) + triangles * 3 * sizeof(uint32_t));
    EXPECT_FALSE(mesh->IsTreeBuilt()) << "no tree until a collider needs it";

    Runtime rt;
    SceneObject& hidden = rt.CreateObject("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<MeshCollider>(mesh);
    rt.Frame(Step);
    EXPECT_FALSE(mesh->IsTreeBuilt()) << "a hidden collider has no physics presence";
    MeshCollider& collider = PlaceShared(rt, "Ground", mesh, Vec3(0.0f));
    rt.Frame(Step);
    EXPECT_TRUE(mesh->IsTreeBuilt());
    EXPECT_GT(mesh->MemoryBytes(), triangleBytes) << "and the tree";
    EXPECT_EQ(collider.Mesh(), mesh);
    EXPECT_EQ(collider.Vertices().data(), data) << "the collider reads the shared triangles";
    EXPECT_EQ(collider.TriangleCount(), triangles);
}

TEST(CollisionMesh, WithoutUsableTrianglesCollidesWithNothing)
{
    const std::vector<Vec3> quad{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    struct Case {
        std::string Name;
        std::vector<Vec3> Vertices;
        std::vector<uint32_t> Indices;
    };
    // The second case also contains a sound triangle, 0-2-1. One index past the four vertices
    // still makes the whole mesh empty, so it is not used in part.
    const std::vector<Case> cases{{"NoTriangles", quad, {}}, {"IndexPastTheVertices", quad, {0, 2, 1, 0, 4, 2}}, {"NoVertices", {}, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = CollisionMesh::Build(c.Vertices, c.Indices);
        EXPECT_TRUE(mesh->IsEmpty());
        EXPECT_EQ(mesh->Native(), nullptr);
        Runtime rt;
        PlaceShared(rt, "Ground", mesh, Vec3(0.0f));
        // A collider that was given no mesh at all must get through a frame as well.
        rt.CreateObject("Empty").AddComponent<MeshCollider>();
        rt.Frame(Step);
        RaycastHit hit;
        // The ray goes down through the middle of the quad at height 0, so it would hit if the
        // sound triangle had been kept.
        EXPECT_FALSE(rt.Physics().RaycastScenery(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    }
}

TEST(CollisionMesh, OneColliderDestroyedLeavesTheOtherColliding)
{
    Runtime rt;
    auto mesh = SharedHills();
    SceneObject& first = PlaceShared(rt, "First", mesh, Vec3(0.0f)).Owner();
    MeshCollider& second = PlaceShared(rt, "Second", mesh, Vec3(100, 0, 0));
    rt.Frame(Step);
    // Three owners: the local pointer and one for each collider. After the destroy and the frame
    // that carries it out, the count of 2 shows that the collider gave up its share.
    EXPECT_EQ(mesh.use_count(), 3);
    rt.Destroy(first);
    rt.Frame(Step);
    EXPECT_EQ(mesh.use_count(), 2);

    RaycastHit hit;
    EXPECT_FALSE(rt.Physics().RaycastScenery(Vec3(16, 20, 16), Vec3(0, -1, 0), 50, hit));
    // The same spot of the hills as in the line before, shifted by the second collider's 100 m.
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(116, 20, 16), Vec3(0, -1, 0), 50, hit));
    EXPECT_EQ(hit.HitCollider, &second);
    SceneObject& box = MakeBox(rt, "Box", Vec3(106, 6, 6));
    rt.RunFor(2.0, Step);
    // The ground under the box is about 0.4 m high, so a box at rest lies well between -1 and 3,
    // while one that never fell would still be at 6.
    EXPECT_GT(box.GetTransform().Position().y, -1.0f) << "fell through the remaining collider";
    EXPECT_LT(box.GetTransform().Position().y, 3.0f) << "never came down";
}

TEST(CollisionMesh, ChangingAColliderMeshInTheWorldTakesTheNewOne)
{
    Runtime rt;
    auto hills = SharedHills();
    // A flat square at height 10, above the highest point of the hills, so the height of a hit
    // tells which mesh the collider is using.
    const std::vector<Vec3> quad{{-5, 10, -5}, {5, 10, -5}, {5, 10, 5}, {-5, 10, 5}};
    auto high = CollisionMesh::Build(quad, {0, 2, 1, 0, 3, 2});
    MeshCollider& collider = PlaceShared(rt, "Ground", hills, Vec3(0.0f));
    rt.Frame(Step);
    RaycastHit hit;
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(1, 20, 1), Vec3(0, -1, 0), 50, hit));
    EXPECT_LT(hit.Point.y, 5.0f);
    // The new mesh counts at once: the ray below is cast without a frame in between, and the count
    // of 1 shows that the collider no longer holds the hills.
    collider.SetMesh(high);
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(1, 20, 1), Vec3(0, -1, 0), 50, hit));
    EXPECT_NEAR(hit.Point.y, 10.0f, 1e-3f);
    EXPECT_EQ(hills.use_count(), 1);
    // And back to private triangles.
    collider.SetMesh(quad, {0, 2, 1, 0, 3, 2});
    EXPECT_EQ(high.use_count(), 1);
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(1, 20, 1), Vec3(0, -1, 0), 50, hit));
    EXPECT_NEAR(hit.Point.y, 10.0f, 1e-3f);
}

// As the content cache does: the mesh is held across loads, every load's
// collider shares it, and unloading takes the colliders but not the mesh.
TEST(CollisionMesh, OutlivesTheScenesThatUseIt)
{
    Runtime rt;
    auto cache = SharedHills();
    // Watches the mesh without owning it, so it can show when the collider's private mesh is gone.
    std::weak_ptr<const CollisionMesh> privateMesh;
    // The builder captures the cache by reference, so registering it adds no owner. A captured
    // copy would raise the counts checked below by one.
    rt.Scenes().Register("Play", [&](Runtime& r) {
        PlaceShared(r, "Ground", cache, Vec3(0.0f));
        auto& own = r.CreateObject("Own").AddComponent<MeshCollider>(std::vector<Vec3>{{50, 0, 0}, {60, 0, 0}, {60, 0, 10}},
                                                                    std::vector<uint32_t>{0, 2, 1});
        privateMesh = own.Mesh();
    });
    rt.Scenes().Register("Menu", [](Runtime& r) { r.CreateObject("Nothing"); });
    auto groundHit = [&] {
        rt.Frame(Step);
        RaycastHit hit;
        return rt.Physics().RaycastScenery(Vec3(16, 20, 16), Vec3(0, -1, 0), 50, hit);
    };
    rt.Scenes().LoadNow("Play");
    EXPECT_TRUE(groundHit());
    // Play directly after Play reloads the same scene: the old collider must go as the new one
    // arrives, or the count would climb to 3.
    for (const char* next : {"Menu", "Play", "Play", "Menu", "Play"}) {
        SCOPED_TRACE(next);
        rt.Scenes().Load(next);
        rt.Frame(Step);
        const bool play = std::string(next) == "Play";
        EXPECT_EQ(groundHit(), play);
        EXPECT_EQ(cache.use_count(), play ? 2 : 1) << "the cache and the loaded collider";
        EXPECT_EQ(privateMesh.expired(), !play) << "a private mesh goes with its collider";
    }
    // The last user of a mesh may be a collider: it goes when the collider does.
    std::weak_ptr<const CollisionMesh> watch = cache;
    // The scene left loaded is Play, so its collider now holds the last share. Only Menu may be
    // loaded from here on, since the Play builder reads this same variable, now empty.
    cache.reset();
    EXPECT_TRUE(groundHit());
    rt.Scenes().Load("Menu");
    rt.Frame(Step);
    EXPECT_TRUE(watch.expired());
}

// The tree may be built ahead on other threads (a loader's worker, say)
// while the main thread places colliders over it: it is built once, and
// whoever asks while it is being built waits for it.
TEST(CollisionMeshThreads, TheTreeIsBuiltOnceWhicheverThreadsAskAtOnce)
{
    auto mesh = SharedHills();
    // Sized before the threads start, so each one writes to its own slot without a lock and the
    // storage does not move beneath them.
    std::vector<const void*> seen(4, nullptr);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < seen.size(); ++i)
        workers.emplace_back([&mesh, &seen, i] { seen[i] = mesh->Native(); });
    Runtime rt;
    // Placed while the workers may still be asking for the tree, which is the overlap this test is
    // about. Joining them first would take it away.
    MeshCollider& ground = PlaceShared(rt, "Ground", mesh, Vec3(0.0f));
    SceneObject& box = MakeBox(rt, "Box", Vec3(8, 8, 8));
    rt.RunFor(2.0, Step);
    // Joined before any assertion that can leave the test, since destroying a thread that is still
    // joinable ends the program. The join also makes the slots ready to read.
    for (std::thread& w : workers)
        w.join();
    ASSERT_NE(mesh->Native(), nullptr);
    // The same address in each slot means that all of them got one tree. A second build would show
    // up as a different pointer.
    for (const void* tree : seen)
        EXPECT_EQ(tree, mesh->Native());
    RaycastHit hit;
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(16, 20, 16), Vec3(0, -1, 0), 50, hit));
    EXPECT_EQ(hit.HitCollider, &ground);
    // The ground is about 0.9 m high here and the box started at 8, so the two bounds tell a
    // landing from a fall through and from a box that hardly moved.
    EXPECT_GT(box.GetTransform().Position().y, -1.0f) << "the box fell through";
    EXPECT_LT(box.GetTransform().Position().y, 7.0f) << "the box never landed";
}
