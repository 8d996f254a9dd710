#include "frontend/GameWindow.h"
#include "frontend/ViewScaleMemory.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using frontend::ViewScaleMemory;

TEST(ViewScaleMemoryTest, ReadsTheScenesItCanAndSkipsTheRest)
{
    const ViewScaleMemory::Scales read = ViewScaleMemory::Parse(
        "GamePlay 0.40\n"
        "MainMenu 0.65\n"
        "Loading 1\n"
        "TooLow 0.1\n"         // below what the window draws at
        "TooHigh 1.5\n"
        "NotANumber fast\n"
        "Trailing 0.5x\n"
        "Extra 0.5 0.6\n"
        "bad/name 0.5\n"
        "Infinite inf\n"
        "\n"
        "GamePlay 0.45\n");   // the last line for a scene wins
    const ViewScaleMemory::Scales expected{{"GamePlay", 0.45f}, {"MainMenu", 0.65f}, {"Loading", 1.0f}};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ViewScaleMemory::Parse(ViewScaleMemory::ToText(expected)), expected);
}

TEST(ViewScaleMemoryTest, WrittenWholeAndReadBackAMissingFileIsNothing)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("view-scale-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(ViewScaleMemory::Read(folder.string()).empty());
    const ViewScaleMemory::Scales scales{{"GamePlay", 0.35f}, {"MainMenu", 0.8f}};
    ASSERT_TRUE(ViewScaleMemory::Write(folder.string(), scales));
    EXPECT_EQ(ViewScaleMemory::Read(folder.string()), scales);
    EXPECT_FALSE(std::filesystem::exists(folder / "view-scale.new"));
    // A folder that cannot be written to says so and leaves nothing behind.
    EXPECT_FALSE(ViewScaleMemory::Write((folder / "missing").string(), scales));
    std::filesystem::remove_all(folder);
}

// Each scene starts at the scale it settled on before, and keeps its own.
TEST(ViewScaleMemoryTest, TheWindowStartsEachSceneWhereItSettledLastTime)
{
    frontend::GameWindow window(frontend::WindowOptions::Offscreen(320, 180));
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << error;
    engine::Runtime rt;
    window.Attach(rt);
    rt.Scenes().Register("One", [](engine::Runtime& r) { r.CreateObject("A"); });
    rt.Scenes().Register("Two", [](engine::Runtime& r) { r.CreateObject("B"); });
    window.RememberSceneScales({{"Two", 0.6f}, {"Elsewhere", 0.7f}});

    rt.Scenes().LoadNow("One");
    window.RenderBenchmark(rt, 2);   // too few frames to adapt on
    EXPECT_FLOAT_EQ(window.SceneScale(), 1.0f);
    window.SetSceneScale(0.8f);

    rt.Scenes().LoadNow("Two");
    window.RenderBenchmark(rt, 2);
    EXPECT_FLOAT_EQ(window.SceneScale(), 0.6f);

    rt.Scenes().LoadNow("One");
    window.RenderBenchmark(rt, 2);
    EXPECT_FLOAT_EQ(window.SceneScale(), 0.8f);
    const std::map<std::string, float> expected{{"One", 0.8f}, {"Two", 0.6f}, {"Elsewhere", 0.7f}};
    EXPECT_EQ(window.SceneScales(), expected);
    window.Detach(rt);
}

// How the adaptive scale moves after a dozen frames: far over budget goes
// most of the way at once, near it a step, well under it a step up.
TEST(ViewScaleMemoryTest, TheScaleStepsAsFarAsTheFrameTimeSays)
{
    struct Case {
        float Scale;
        double AverageMs;
        float Next;
    };
    const Case cases[] = {
        {0.85f, 35.0, 0.55f},   // a new scene far too slow: nearly at once
        {0.85f, 80.0, 0.50f},   // never below 0.6 of the scale in one go
        {0.85f, 17.0, 0.75f},
        {0.80f, 16.5, 0.75f},   // just over: at least one step down
        {0.40f, 40.0, 0.35f},   // the lowest holds
        {0.35f, 40.0, 0.35f},
        {0.60f, 14.0, 0.60f},   // in the band: stays
        {0.60f, 10.0, 0.65f},   // well under: a step up
        {0.85f, 5.0, 0.85f},    // the highest holds
    };
    for (const Case& c : cases)
        EXPECT_NEAR(frontend::GameWindow::NextSceneScale(c.Scale, c.AverageMs, 0.35f, 0.85f), c.Next, 1e-4)
            << c.Scale << " at " << c.AverageMs << " ms";
}

// At another pace the same steps happen at the same shares of a frame.
TEST(ViewScaleMemoryTest, TheScaleAimsAtThePacedRate)
{
    const double at120 = 1000.0 / 120.0;
    EXPECT_NEAR(frontend::GameWindow::NextSceneScale(0.60f, 10.0, 0.35f, 0.85f, at120), 0.50f, 1e-4);   // fine at 60 Hz, well over at 120
    EXPECT_NEAR(frontend::GameWindow::NextSceneScale(0.60f, 7.0, 0.35f, 0.85f, at120), 0.60f, 1e-4);
    EXPECT_NEAR(frontend::GameWindow::NextSceneScale(0.60f, 6.0, 0.35f, 0.85f, at120), 0.65f, 1e-4);
    EXPECT_NEAR(frontend::GameWindow::NextSceneScale(0.60f, 22.0, 0.35f, 0.85f, 1000.0 / 30.0), 0.65f, 1e-4);
}

// A frame's cost is the time it kept the machine busy: a paced frame's sleep
// and, under vsync, the swap's wait for the display are not its work.
TEST(ViewScaleMemoryTest, AFrameIsJudgedByItsWorkNotItsPace)
{
    const double refresh = 1000.0 / 60.0;
    struct Case {
        double Wall, Slept, Swap, Refresh, Work;
    };
    const Case cases[] = {
        {16.8, 12.0, 0.0, 0.0, 4.8},        // capped: the sleep goes
        {22.0, 0.0, 0.0, 0.0, 22.0},        // over the cap: no sleep, all work
        {16.7, 0.0, 11.0, refresh, 5.7},    // vsync on time: the swap waited
        {33.4, 0.0, 14.0, refresh, 33.4},   // a missed refresh: what it took
        {16.7, 0.0, 11.0, 0.0, 16.7},       // no vsync: a slow swap is work
        {5.0, 6.0, 0.0, 0.0, 0.0},          // never below nothing
    };
    for (const Case& c : cases)
        EXPECT_NEAR(frontend::GameWindow::FrameWorkMs(c.Wall, c.Slept, c.Swap, c.Refresh), c.Work, 1e-9) << c.Wall << " ms";
}

// An offscreen window attached to a runtime that shows one still scene.
struct StillWindow {
    explicit StillWindow(const frontend::WindowOptions& options) : Window(options)
    {
        std::string error;
        IsOpen = Window.Open(&error);
        EXPECT_TRUE(IsOpen) << error;
        if (!IsOpen)
            return;
        Window.Attach(Rt);
        Rt.Scenes().Register("Still", [](engine::Runtime& r) { r.CreateObject("A"); });
        Rt.Scenes().LoadNow("Still");
    }
    ~StillWindow()
    {
        if (IsOpen)
            Window.Detach(Rt);
    }
    frontend::GameWindow Window;
    engine::Runtime Rt;
    bool IsOpen = false;
};

// The game's own loop paces frames to 60 a second; frames that do little
// keep the view where it is, however long the pace makes them.
TEST(ViewScaleMemoryTest, PacedFramesDoNotShrinkTheView)
{
    frontend::WindowOptions options = frontend::WindowOptions::Offscreen(320, 180);
    options.IsVsync = false;   // the cap's sleep paces them
    StillWindow still(options);
    ASSERT_TRUE(still.IsOpen);
    frontend::GameWindow& window = still.Window;
    window.SetSceneScale(0.8f);
    int frames = 0;
    window.Run(still.Rt, [&frames] { return ++frames <= 45; });
    EXPECT_FLOAT_EQ(window.SceneScale(), 0.8f);
    EXPECT_NEAR(window.FrameIntervalMs(), 1000.0 / 60.0, 1e-9);
}

// A swap interval the driver takes but never waits for (the offscreen
// driver's) does not leave the loop running flat out: the cap takes over.
TEST(ViewScaleMemoryTest, AVsyncThatNeverWaitsGivesWayToTheCap)
{
    // At 30 a second a quick frame is one under 16 ms, which even a busy
    // machine's sanitizer build draws at this size.
    frontend::WindowOptions options = frontend::WindowOptions::Offscreen(320, 180);
    options.FrameCap = 30;
    StillWindow still(options);
    ASSERT_TRUE(still.IsOpen);
    frontend::GameWindow& window = still.Window;
    // Frames until the window stops trusting the swap (most of 30 quick),
    // then 20 more, timed.
    int frames = 0, cappedFrames = 0;
    std::chrono::steady_clock::time_point cappedSince;
    window.Run(still.Rt, [&] {
        if (window.IsVsyncActive())
            return ++frames < 600;
        if (cappedFrames++ == 0)
            cappedSince = std::chrono::steady_clock::now();
        return cappedFrames <= 20;
    });
    EXPECT_FALSE(window.IsVsyncActive());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cappedSince).count();
    EXPECT_GE(ms, 20 * 30.0);
}

// Most of the last 30 frames must be quick: a busy machine's odd slow frame
// does not hide a swap that never waits, and a swap that waits may let the
// odd frame through quick (after a late one) without losing trust.
TEST(ViewScaleMemoryTest, ASwapIsDistrustedWhenMostOfTheLast30FramesWereQuick)
{
    auto frames = [](const char* pattern) {   // oldest first, 'q' for quick
        uint32_t bits = 0;
        for (const char* c = pattern; *c; ++c)
            bits = (bits << 1) | (*c == 'q' ? 1u : 0u);
        return bits;
    };
    struct Case {
        const char* Pattern;
        int Seen;
        bool IsUnpaced;
    };
    const Case cases[] = {
        {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", 30, true},
        {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqq", 29, false},          // too few frames yet
        {"qqqsqqqqsqqqqqsqqqqqqsqqqqsqqq", 30, true},          // a loaded machine's slow frames
        {"qqqqqqqqqqsqsqsqsqsqsqsqsqsqss", 30, false},         // 19 quick
        {"qqqqqqqqqqsqsqsqsqsqsqsqsqsqsq", 30, true},          // 20 quick
        {"sqssssqsssssqssssssqsssssqssss", 30, false},         // a swap that waits
        {"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqssssssssssssssssssssss", 32, false},   // quick long ago
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::GameWindow::IsSwapUnpaced(frames(c.Pattern), c.Seen), c.IsUnpaced) << c.Pattern;
}

// The first start's probe times eight frames, or three when they are so
// slow that more would only prolong a slideshow.
TEST(ViewScaleMemoryTest, TheQualityProbeStopsEarlyOnlyWhenFramesArePlainlySlow)
{
    struct Case {
        std::vector<double> FrameMs;
        bool IsEnough;
    };
    const Case cases[] = {
        {{}, false},
        {{10, 10, 10, 10, 10, 10, 10}, false},
        {{10, 10, 10, 10, 10, 10, 10, 10}, true},
        {{30, 30, 30, 30, 30, 30, 30, 30}, true},
        {{120, 130}, false},
        {{120, 130, 140}, true},
        {{120, 20, 20}, false},   // one slow frame (a hitch) is not enough
        {{45, 45, 45, 45}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::GameWindow::HasProbeSeenEnough(c.FrameMs), c.IsEnough) << c.FrameMs.size() << " frames";
}

} // namespace
