#pragma once
#include "app/scenario/ScenarioStep.h"

#include <vector>

namespace app {

// The "expect" steps about what the player reads and what the game keeps:
// the interface, the settings store (in memory and on disk), the log, the
// game manager's unlocks and the ads the game asked for.
class ScenarioChecks {
public:
    static std::vector<ScenarioStep> Steps();
};

} // namespace app
