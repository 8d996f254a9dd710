// One fixed step of the game with a driving bus: the controller's step, the
// Bullet step and trigger dispatch, on ground of a realistic size (a 1 km
// square, 5 m grid of gentle hills, a road grid every 100 m, some buildings
// and a few trigger volumes), next to the same scene in a bare Bullet world.
// Prints figures; asserts nothing.
#include "bench/physics/BareBulletScene.h"
#include "bench/physics/BenchGround.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using engine::Vec3;

size_t BuildWorld(engine::Runtime& rt, int houses)
{
    BenchGround::Mesh terrain = BenchGround::Terrain();
    BenchGround::Mesh roads = BenchGround::Roads();
    size_t triangles = (terrain.Indices.size() + roads.Indices.size()) / 3;
    rt.CreateObject("Terrain").AddComponent<engine::MeshCollider>(std::move(terrain.Vertices), std::move(terrain.Indices)).Layer =
        engine::PhysicsLayer::Ground;
    rt.CreateObject("Roads").AddComponent<engine::MeshCollider>(std::move(roads.Vertices), std::move(roads.Indices)).Layer =
        engine::PhysicsLayer::Ground;
    for (const BenchGround::House& h : BenchGround::Houses(houses)) {
        engine::SceneObject& house = rt.CreateObject("House");
        house.GetTransform().LocalPosition = h.Position;
        house.AddComponent<engine::BoxCollider>(h.Size);
    }
    for (int t = 0; t < BenchGround::VolumeCount; ++t) {
        engine::SceneObject& volume = rt.CreateObject("Volume");
        volume.Tag = "PickPoint";
        volume.GetTransform().LocalPosition = BenchGround::VolumePosition(t);
        auto& box = volume.AddComponent<engine::BoxCollider>(BenchGround::VolumeSize());
        box.IsTrigger = true;
        box.Refresh();
    }
    return triangles;
}

vehicle::VehicleController& BuildBus(engine::Runtime& rt)
{
    engine::SceneObject& bus = rt.CreateObject("Bus");
    bus.SetActive(false);
    bus.GetTransform().LocalPosition = BenchGround::BusStart();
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

// The game's scene with its bus on the road, up to speed.
struct WrapperScene {
    explicit WrapperScene(int houses) : Triangles(BuildWorld(Rt, houses)), Bus(BuildBus(Rt))
    {
        Rt.RunFor(1.0, 0.02);
        Bus.StartEngine();
        for (int i = 0; i < 500; ++i)
            Step();
    }
    // One frame: exactly one fixed step, and the bus back at the start of
    // the road near its end (a teleport, once in a while).
    void Step()
    {
        const engine::Transform& t = Bus.GetTransform();
        Bus.Controls = vehicle::DrivingControls{1.0f, 0.0f, BenchGround::SteerToRoad(t.Position(), t.Forward()), false};
        Rt.Frame(0.02);
        if (BenchGround::IsPastRoadEnd(t.Position()))
            Bus.GetTransform().SetPosition(BenchGround::BusStart());
    }
    engine::Runtime Rt;
    size_t Triangles;
    vehicle::VehicleController& Bus;
};

void BM_PhysicsStepWithDrivingBus(benchmark::State& state)
{
    WrapperScene scene(static_cast<int>(state.range(0)));
    int64_t before = scene.Rt.Physics().StepCount();
    float slowest = 1000.0f;
    for (auto _ : state) {
        scene.Step();
        slowest = std::min(slowest, scene.Bus.SpeedKmh());
    }
    state.counters["triangles"] = static_cast<double>(scene.Triangles);
    state.counters["steps"] = static_cast<double>(scene.Rt.Physics().StepCount() - before);
    state.counters["slowest_kmh"] = slowest;
}
BENCHMARK(BM_PhysicsStepWithDrivingBus)->Arg(64)->Arg(1024)->ArgName("houses")->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state)
{
    BareBulletScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 550; ++i)
        scene.Step();
    float slowest = 1000.0f;
    for (auto _ : state) {
        scene.Step();
        slowest = std::min(slowest, scene.SpeedKmh());
    }
    state.counters["slowest_kmh"] = slowest;
}
BENCHMARK(BM_BareBulletStep)->Arg(64)->Arg(1024)->ArgName("houses")->Unit(benchmark::kMicrosecond);

// Both worlds in one loop, a step of each in turn, so that the machine's
// load falls on both alike: the figure to read is the ratio.
void BM_WrapperOverBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int houses = static_cast<int>(state.range(0));
    WrapperScene wrapper(houses);
    BareBulletScene bare(houses);
    for (int i = 0; i < 550; ++i)
        bare.Step();
    Clock::duration wrapperTime{}, bareTime{};
    size_t overlaps = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        wrapper.Step();
        auto b = Clock::now();
        bare.Step();
        auto c = Clock::now();
        wrapperTime += b - a;
        bareTime += c - b;
        overlaps += bare.LastOverlaps();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wrapper_us"] = std::chrono::duration<double, std::micro>(wrapperTime).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(wrapperTime) / std::chrono::duration<double>(bareTime);
    state.counters["bare_overlaps"] = static_cast<double>(overlaps);
}
BENCHMARK(BM_WrapperOverBare)->Arg(64)->Arg(1024)->ArgName("houses")->Unit(benchmark::kMicrosecond);

void BM_RaycastDownOntoGround(benchmark::State& state)
{
    engine::Runtime rt;
    BuildWorld(rt, 64);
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
