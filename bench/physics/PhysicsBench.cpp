// One fixed step of the game with a driving bus: the controller's step, the
// Bullet step and trigger dispatch, on ground of a realistic size (a 1 km
// square, 5 m grid of gentle hills, a road grid every 100 m, some buildings
// and a few trigger volumes). Prints figures; asserts nothing.
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using engine::Vec3;

constexpr float Extent = 1000.0f;
constexpr float Cell = 5.0f;

float HillHeight(float x, float z)
{
    return 1.5f * std::sin(x * 0.013f) * std::cos(z * 0.011f);
}

void AddQuad(std::vector<Vec3>& v, std::vector<uint32_t>& i, Vec3 a, Vec3 b, Vec3 c, Vec3 d)
{
    uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    i.insert(i.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

size_t BuildWorld(engine::Runtime& rt)
{
    // Terrain: a shared-vertex grid.
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    const int n = static_cast<int>(Extent / Cell);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float wx = x * Cell - Extent * 0.5f, wz = z * Cell - Extent * 0.5f;
            v.emplace_back(wx, HillHeight(wx, wz) - 0.3f, wz);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            uint32_t a = static_cast<uint32_t>(z * (n + 1) + x), b = a + 1, c = a + static_cast<uint32_t>(n + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    size_t triangles = idx.size() / 3;
    engine::SceneObject& terrain = rt.CreateObject("Terrain");
    terrain.AddComponent<engine::MeshCollider>(std::move(v), std::move(idx)).Layer = engine::PhysicsLayer::Ground;

    // Roads: 8 m strips every 100 m both ways, in 10 m segments following the hills.
    std::vector<Vec3> rv;
    std::vector<uint32_t> ri;
    for (float line = -400.0f; line <= 400.0f; line += 100.0f)
        for (float s = -Extent * 0.5f; s < Extent * 0.5f; s += 10.0f) {
            auto along = [&](float t, float side, bool alongZ) {
                float x = alongZ ? line + side : t, z = alongZ ? t : line + side;
                return Vec3(x, HillHeight(x, z), z);
            };
            for (bool alongZ : {true, false})
                AddQuad(rv, ri, along(s, -4, alongZ), along(s, 4, alongZ), along(s + 10, 4, alongZ), along(s + 10, -4, alongZ));
        }
    triangles += ri.size() / 3;
    engine::SceneObject& roads = rt.CreateObject("Roads");
    roads.AddComponent<engine::MeshCollider>(std::move(rv), std::move(ri)).Layer = engine::PhysicsLayer::Ground;

    // Buildings between the roads, and a few volumes on them.
    for (int bx = -4; bx < 4; ++bx)
        for (int bz = -4; bz < 4; ++bz) {
            engine::SceneObject& house = rt.CreateObject("House");
            house.GetTransform().LocalPosition = Vec3(bx * 100.0f + 50.0f, 5.0f, bz * 100.0f + 50.0f);
            house.AddComponent<engine::BoxCollider>(Vec3(30, 10, 30));
        }
    for (int t = 0; t < 8; ++t) {
        engine::SceneObject& volume = rt.CreateObject("Volume");
        volume.Tag = "PickPoint";
        volume.GetTransform().LocalPosition = Vec3(-300.0f + t * 100.0f, 1.0f, 0.0f);
        auto& box = volume.AddComponent<engine::BoxCollider>(Vec3(8, 3, 14));
        box.IsTrigger = true;
        box.Refresh();
    }
    return triangles;
}

vehicle::VehicleController& BuildBus(engine::Runtime& rt)
{
    engine::SceneObject& bus = rt.CreateObject("Bus");
    bus.SetActive(false);
    bus.GetTransform().LocalPosition = Vec3(0.0f, HillHeight(0.0f, -440.0f) + 0.1f, -440.0f);
    auto& body = bus.AddComponent<engine::PhysicsBody>();
    body.Mass = 10000.0f;
    body.SetCenterOfMassOffset(Vec3(0.0f, 0.75f, -0.3f));
    bus.AddComponent<engine::BoxCollider>(Vec3(3.0f, 2.6f, 12.0f), Vec3(0.0f, 1.6f, 0.0f)).Layer = engine::PhysicsLayer::Vehicle;
    auto& controller = bus.AddComponent<vehicle::VehicleController>();
    for (float z : {3.6f, -2.4f})
        for (float x : {-1.2f, 1.2f})
            controller.Wheels.push_back(vehicle::WheelSetup{&bus.CreateChild("Wheel"), Vec3(x, 0.5f, z), 0.5f, z > 0.0f, z < 0.0f});
    controller.IsSemiAutomaticGear = true;
    bus.SetActive(true);
    return controller;
}

// Keeps the bus on the road along X = 0, heading +Z, as a driver would.
vehicle::DrivingControls FollowRoad(const vehicle::VehicleController& bus)
{
    const engine::Transform& t = bus.GetTransform();
    const Vec3 forward = t.Forward();
    const float steer = -0.08f * t.Position().x - 1.5f * forward.x;
    return vehicle::DrivingControls{1.0f, 0.0f, std::clamp(steer, -1.0f, 1.0f), false};
}

void BM_PhysicsStepWithDrivingBus(benchmark::State& state)
{
    engine::Runtime rt;
    size_t triangles = BuildWorld(rt);
    vehicle::VehicleController& bus = BuildBus(rt);
    rt.RunFor(1.0, 0.02);
    bus.StartEngine();
    for (int i = 0; i < 500; ++i) {
        bus.Controls = FollowRoad(bus);
        rt.Frame(0.02);
    }
    int64_t before = rt.Physics().StepCount();
    float slowest = 1000.0f;
    for (auto _ : state) {
        bus.Controls = FollowRoad(bus);
        rt.Frame(0.02);   // exactly one fixed step per frame
        slowest = std::min(slowest, bus.SpeedKmh());
        // Back to the start of the road near its end (a teleport, once in a while).
        if (bus.GetTransform().Position().z > 440.0f)
            bus.GetTransform().SetPosition(Vec3(0.0f, HillHeight(0.0f, -440.0f) + 0.1f, -440.0f));
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["steps"] = static_cast<double>(rt.Physics().StepCount() - before);
    state.counters["slowest_kmh"] = slowest;
}
BENCHMARK(BM_PhysicsStepWithDrivingBus)->Unit(benchmark::kMicrosecond);

void BM_RaycastDownOntoGround(benchmark::State& state)
{
    engine::Runtime rt;
    BuildWorld(rt);
    rt.Frame(0.02);
    float x = -400.0f;
    engine::RaycastHit hit;
    for (auto _ : state) {
        x = x > 400.0f ? -400.0f : x + 7.3f;
        benchmark::DoNotOptimize(rt.Physics().Raycast(Vec3(x, 50.0f, x * 0.5f), Vec3(0, -1, 0), 100.0f, hit));
    }
}
BENCHMARK(BM_RaycastDownOntoGround)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
