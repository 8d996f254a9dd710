// The time of one settings save, as the game makes it (a few keys changed,
// then Save on the main thread), over a few thousand saves: the median and
// the worst tell whether saving can hitch a frame. The store sits on the
// disk, not in memory, since syncs are what this measures. Prints figures;
// asserts nothing.
//
// The game saves at moments like a win or a purchase, seconds apart; the
// first argument spaces the saves by a pause (not timed) like that, the
// second is the count. Back to back (no pause) is the worst case.
#include "platform/SqliteSettingsStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder next to the working directory (a build folder on disk):
// /tmp may be memory on other machines.
fs::path FreshFolder()
{
    fs::path folder = fs::current_path() / ("save-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void BM_SaveTimes(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto pause = std::chrono::microseconds(state.range(0));
    const int saves = static_cast<int>(state.range(1));
    const fs::path folder = FreshFolder();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(saves));
    double walBytes = 0;
    for (auto _ : state) {
        platform::SqliteSettingsStore store(folder.string(), nullptr);
        for (int i = 0; i < saves; ++i) {
            // What a level win writes: coins, the next level unlocked, a stat.
            store.SetInt("Curreny", 1000 + i);
            store.SetInt("Level" + std::to_string(i % 45) + "IsLocked", 0);
            store.SetString("LastPlayed", "green " + std::to_string(i % 15));
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
            auto start = Clock::now();
            store.Save();
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            walBytes = std::max(walBytes, static_cast<double>(fs::exists(store.FilePath() + "-wal") ? fs::file_size(store.FilePath() + "-wal") : 0));
        }
    }
    fs::remove_all(folder);
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_1ms"] = static_cast<double>(std::count_if(micros.begin(), micros.end(), [](double u) { return u > 1000.0; }));
    state.counters["max_wal_kb"] = walBytes / 1024.0;
}
BENCHMARK(BM_SaveTimes)
    ->Args({2000, 3000})
    ->Args({0, 3000})
    ->ArgNames({"pause_us", "saves"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
