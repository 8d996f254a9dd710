// The cost of one frame of the play scene (game logic and physics, no
// drawing) while the bus drives Green level 1's route, and of building the
// scene. Figures only; nothing here passes or fails.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/Autopilot.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/physics/CollisionMesh.h"
#include "scenes/ContentCache.h"
#include "scenes/LevelRoute.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct PlaySession {
    engine::Runtime Runtime;
    std::unique_ptr<app::GameServices> Services;
    std::unique_ptr<app::ScenarioDriver> Driver;

    explicit PlaySession(app::PlayMode mode)
    {
        const auto folder = std::filesystem::temp_directory_path() / ("bus_play_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        Services = app::GameServices::Headless(folder.string(), Runtime.Log());
        Services->ProvideTo(Runtime);
        app::SceneCatalog::RegisterAll(Runtime);
        Runtime.Scenes().LoadNow(app::SceneCatalog::FirstScene);
        Driver = std::make_unique<app::ScenarioDriver>(Runtime);
        Driver->StartLevel(mode, 1, 1);
        Driver->Click("PlayCanvas/PlayPanel/EngineButton");
    }
    ~PlaySession()
    {
        Services->WithdrawFrom(Runtime);
    }
};

void DrivingFrame(benchmark::State& state, app::PlayMode mode)
{
    PlaySession session(mode);
    app::Autopilot pilot;
    if (auto* route = session.Runtime.FindFirst<scenes::LevelRoute>())
        pilot.SetRoute(route->ToPickUp);
    session.Driver->AdvanceGame(1.0);
    for (auto _ : state) {
        vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(session.Runtime).ActivePlayerVehicle.Get();
        if (bus) {
            auto out = pilot.Drive(bus->GetTransform().Position(), bus->GetTransform().Forward(), bus->SpeedKmh());
            session.Driver->HoldControls(out.Gas, out.Brake, out.Steer);
        }
        session.Driver->Frame();
    }
    vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(session.Runtime).ActivePlayerVehicle.Get();
    state.counters["km/h at end"] = bus ? bus->SpeedKmh() : 0.0;
}

void BM_GreenFrameWhileDriving(benchmark::State& state) { DrivingFrame(state, app::PlayMode::Green); }
void BM_CityFrameWhileDriving(benchmark::State& state) { DrivingFrame(state, app::PlayMode::City); }

void BuildPlayScene(benchmark::State& state, app::PlayMode mode)
{
    PlaySession session(mode);
    for (auto _ : state) {
        session.Runtime.Scenes().Load("GamePlay");
        session.Driver->Frame();
    }
    // The ground's triangles and trees, built once and shared by the loads.
    const scenes::ContentCache& cache = scenes::ContentCache::Get(session.Runtime);
    double bytes = 0.0;
    for (const auto* mesh : {cache.TerrainCollision().get(), cache.CityCollision().get()})
        bytes += mesh ? static_cast<double>(mesh->MemoryBytes()) : 0.0;
    state.counters["ground collision MB"] = bytes / 1e6;
}

// A level start after the first: the content cache already holds the data
// and the shared meshes, so this is what a replay or the next level costs.
void BM_BuildPlayScene(benchmark::State& state) { BuildPlayScene(state, app::PlayMode::Green); }
void BM_BuildCityPlayScene(benchmark::State& state) { BuildPlayScene(state, app::PlayMode::City); }

// The first level start of a process: the data read, the loading scene and
// the play scene built with nothing in the content cache yet.
void BM_BuildFirstPlayScene(benchmark::State& state)
{
    for (auto _ : state) {
        auto session = std::make_unique<PlaySession>(app::PlayMode::Green);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GreenFrameWhileDriving)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_CityFrameWhileDriving)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_BuildPlayScene)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildCityPlayScene)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildFirstPlayScene)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
