#pragma once
#include "app/scenario/ScenarioStep.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

// The script step that measures the frame rate of whatever the game shows at
// that point of a script: a menu panel, the showroom, the play screen with a
// card open. The window runner lends it the window's benchmark for as long
// as it runs a script; headless, the step says it needs a window.
class FrameBenchSteps {
public:
    static std::vector<ScenarioStep> Steps();

    // Renders that many frames and returns their summary line (the one
    // --bench-frames prints). Lent for a scope by a Lend.
    using Bench = std::function<std::string(int frames)>;
    class Lend {
    public:
        explicit Lend(Bench bench);
        ~Lend();
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;
    };

    // Enough frames to judge a panel; more would make a script run for minutes.
    static constexpr int MaxFrames = 100000;
};

} // namespace app
