// Renders the benchmark town for a number of frames and prints the figures:
//   frame_bench [frames] [width] [height]
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise.
#include "bench/frame/BenchScene.h"
#include "engine/Runtime.h"
#include "frontend/GameWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    frontend::WindowOptions options;
    options.Width = argc > 2 ? std::atoi(argv[2]) : 1280;
    options.Height = argc > 3 ? std::atoi(argv[3]) : 720;
    options.IsOffscreen = true;
    options.IsVsync = false;
    options.IsAudioEnabled = false;
    frontend::GameWindow window(options);
    std::string error;
    if (!window.Open(&error)) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
    }
    engine::Runtime rt;
    const long long triangles = bench::BenchScene::Build(rt);
    std::printf("scene: %lld triangles placed\n", triangles);
    frontend::FrameBenchmarkResult r = window.RenderBenchmark(rt, frames);
    std::printf("%s\n", r.Summary().c_str());
    if (const char* shot = std::getenv("BUS_BENCH_SCREENSHOT"))
        window.SaveScreenshot(shot);
    return 0;
}
