#pragma once
#include "app/scenario/ScenarioStep.h"

#include <vector>

namespace app {

// The "expect" steps about the world the player sees and hears: where
// things are and how many, the sky, shadows, ground and road textures,
// particles, and the sound.
class ScenarioWorldChecks {
public:
    static std::vector<ScenarioStep> Steps();
};

} // namespace app
