/*
 * Renders a given number of frames through a benchmark function lent from outside and prints the
 * summary it returns. The function lives in one shared slot that a Lend fills and empties, so the
 * step works only while a Lend is alive.
 */
#include "app/scenario/FrameBenchSteps.h"

#include "app/scenario/ScenarioArguments.h"

#include <iostream>
#include <utility>

namespace app {

namespace {

using Words = ScenarioStep::Words;

// A local static is built on first use, so a Lend can fill it whatever the order of static
// initialisation.
FrameBenchSteps::Bench& Lent()
{
    static FrameBenchSteps::Bench bench;
    return bench;
}

bool ReadFrames(const Words& w, int& frames, std::string& error)
{
    std::string why;
    if (!ScenarioArguments::Whole(w[1], 1, FrameBenchSteps::MaxFrames, frames, why))
        return ScenarioStep::Fail(error, "frames: " + why);
    return true;
}

bool CheckBench(const Words& w, std::string& error)
{
    int frames = 0;
    return ReadFrames(w, frames, error);
}

bool RunBench(ScenarioDriver&, const Words& w, std::string& error)
{
    int frames = 0;
    if (!ReadFrames(w, frames, error))
        return false;
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (!Lent())
        return ScenarioStep::Fail(error, "a frame benchmark needs a window (run without --headless)");
    std::cout << Lent()(frames) << std::endl;
    return true;
}

} // namespace

FrameBenchSteps::Lend::Lend(Bench bench) { Lent() = std::move(bench); }

// Empties the slot rather than restoring an earlier function, so Lends must not be nested.
FrameBenchSteps::Lend::~Lend() { Lent() = nullptr; }

std::vector<ScenarioStep> FrameBenchSteps::Steps()
{
    return {
        {"bench-frames", "", "N", "renders N frames of what is shown now (a menu panel, the play screen) and prints their rate and times as --bench-frames does (window builds only)", 1, 1, RunBench, CheckBench},
    };
}

} // namespace app
