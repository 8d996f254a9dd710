// A whole level played headless by the autopilot, as the CI and the level
// tests play it, timed frame by frame: how many times faster than real time
// it runs while driving, and its worst frame. After the win the game keeps
// running to 17,000 frames, past the frame counts where growing records
// used to make a frame slow. Figures only; nothing here passes or fails.
//
// With BUS_BENCH_TRACE=FILE it also writes, every 60 frames of each level, a
// hash of the whole scene (every object's name, shown flag and local pose,
// every interface rectangle, bit for bit, and every label's text; at the end
// the particles too) to FILE: two builds that play alike
// write the same file, so a change meant to keep the play bit for bit can be
// checked over all 45 levels. The hashing is not part of the timed figures'
// purpose; leave the variable unset when measuring.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t TotalFrames = 17000;

// This thread's CPU time: unlike the wall clock, it does not count the time
// the thread was not running (another process's turn on a busy machine).
// FNV-1a over the bytes of the scene, depth first.
struct SceneHash {
    uint64_t Value = 1469598103934665603ull;
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            Value = (Value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    void Add(const engine::SceneObject& o)
    {
        Add(o.Name);
        const bool shown = o.IsActiveSelf();
        Add(&shown, sizeof shown);
        const engine::Transform& t = o.GetTransform();
        Add(&t.LocalPosition, sizeof t.LocalPosition);
        Add(&t.LocalRotation, sizeof t.LocalRotation);
        Add(&t.LocalScale, sizeof t.LocalScale);
        if (const auto* text = o.GetComponent<engine::Text>())
            Add(text->GetText());
        if (const auto* rect = o.GetComponent<engine::RectTransform>()) {
            for (const engine::Vec2* v : {&rect->AnchorMin, &rect->AnchorMax, &rect->Pivot, &rect->AnchoredPosition, &rect->SizeDelta})
                Add(v, sizeof *v);
            Add(&rect->RotationDegrees, sizeof rect->RotationDegrees);
        }
        for (const engine::SceneObject* child : o.Children())
            Add(*child);
    }
};

// Every emitter's particles, which looking at them plays out: only at the
// end, after the whole run unseen, as headless play leaves them.
void AddParticles(SceneHash& hash, const engine::SceneObject& o)
{
    for (const engine::ParticleEmitter* emitter : o.GetComponents<engine::ParticleEmitter>())
        for (const engine::Particle& p : emitter->Particles()) {
            hash.Add(&p.Position, sizeof p.Position);
            hash.Add(&p.Age, sizeof p.Age);
        }
    for (const engine::SceneObject* child : o.Children())
        AddParticles(hash, *child);
}

void TraceScene(std::FILE* trace, engine::Runtime& rt, int mode, int level, bool withParticles = false)
{
    SceneHash hash;
    for (const engine::SceneObject* root : rt.Roots()) {
        hash.Add(*root);
        if (withParticles)
            AddParticles(hash, *root);
    }
    const int64_t ticks = rt.Clock().GameTicks();
    std::fprintf(trace, "%d %d %lld %lld %016llx\n", mode, level, static_cast<long long>(rt.FrameIndex()),
                 static_cast<long long>(ticks), static_cast<unsigned long long>(hash.Value));
}

double ThreadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

void BM_HeadlessLevel(benchmark::State& state)
{
    const auto mode = static_cast<app::PlayMode>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const std::string notice = mode == app::PlayMode::City ? "DropPassengerNotificationCity" : "DropPassengerNotificationTerrain";
    const std::vector<std::string> script{
        "click PlayCanvas/PlayPanel/EngineButton",
        "drive pickup timeout 400",
        "wait-until visible PlayCanvas/PlayPanel/OpenDoorButton timeout 15",
        "click PlayCanvas/PlayPanel/OpenDoorButton",
        "wait-until visible PlayCanvas/PlayPanel/" + notice + " timeout 90",
        "drive drop timeout 400",
        "wait-until visible PlayCanvas/LevelCompletePanel timeout 15",
    };
    const char* tracePath = std::getenv("BUS_BENCH_TRACE");
    for (auto _ : state) {
        std::FILE* trace = tracePath && *tracePath ? std::fopen(tracePath, "a") : nullptr;
        engine::Runtime rt;
        const auto folder = std::filesystem::temp_directory_path() / ("bus_level_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        auto services = app::GameServices::Headless(folder.string(), rt.Log());
        services->ProvideTo(rt);
        app::SceneCatalog::RegisterAll(rt);
        rt.Scenes().LoadNow(app::SceneCatalog::FirstScene);
        app::ScenarioDriver driver(rt);
        driver.StartLevel(mode, level, 1);

        // Each frame ends with the draw hook: the time between two is one
        // whole frame, the driver's own work included.
        std::vector<double> micros;
        std::vector<double> cpuMicros;
        micros.reserve(TotalFrames);
        cpuMicros.reserve(TotalFrames);
        Clock::time_point last = Clock::now();
        double lastCpu = ThreadCpuMicros();
        rt.SetDrawHook([&] {
            const Clock::time_point now = Clock::now();
            const double cpu = ThreadCpuMicros();
            micros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            cpuMicros.push_back(cpu - lastCpu);
            last = now;
            lastCpu = cpu;
            if (trace && rt.FrameIndex() % 60 == 0)
                TraceScene(trace, rt, static_cast<int>(mode), level);
        });
        const double gameStart = rt.Clock().GameTime();
        const Clock::time_point wallStart = last = Clock::now();
        const double cpuStart = lastCpu = ThreadCpuMicros();
        bool won = true;
        for (const std::string& line : script) {
            std::string error;
            if (!driver.RunLine(line, error)) {
                state.SkipWithError((line + ": " + error).c_str());
                won = false;
                break;
            }
        }
        const double drivenGame = rt.Clock().GameTime() - gameStart;
        const double drivenWall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        const double drivenCpu = (ThreadCpuMicros() - cpuStart) * 1e-6;
        last = Clock::now();
        lastCpu = ThreadCpuMicros();
        while (won && rt.FrameIndex() < TotalFrames)
            driver.Frame();
        rt.SetDrawHook(nullptr);
        if (trace) {
            TraceScene(trace, rt, static_cast<int>(mode), level, true);
            std::fclose(trace);
        }
        services->WithdrawFrom(rt);
        std::filesystem::remove_all(folder);
        if (!won || micros.empty())
            continue;

        const auto worst = std::max_element(micros.begin(), micros.end());
        state.counters["worst_us"] = *worst;
        state.counters["worst_at_frame"] = static_cast<double>(worst - micros.begin());
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_us"] = sorted[sorted.size() / 2];
        const auto worstCpu = std::max_element(cpuMicros.begin(), cpuMicros.end());
        state.counters["worst_cpu_us"] = *worstCpu;
        state.counters["worst_cpu_at_frame"] = static_cast<double>(worstCpu - cpuMicros.begin());
        state.counters["p999_us"] = sorted[static_cast<size_t>(0.999 * static_cast<double>(sorted.size() - 1))];
        state.counters["frames"] = static_cast<double>(micros.size());
        state.counters["x_realtime_driven"] = drivenGame / drivenWall;
        // The same in the thread's CPU time: what the drive costs, whatever
        // else the machine was doing.
        state.counters["x_realtime_driven_cpu"] = drivenGame / drivenCpu;
    }
}

void EveryLevel(benchmark::internal::Benchmark* b)
{
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 1; level <= 15; ++level)
            b->Args({mode, level});
}

} // namespace

BENCHMARK(BM_HeadlessLevel)->Apply(EveryLevel)->ArgNames({"mode", "level"})->Iterations(1)->Unit(benchmark::kMillisecond);
