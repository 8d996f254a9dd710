#pragma once
#include "app/scenario/ScenarioStep.h"

#include <vector>

namespace app {

// The script steps for the game's flow from launch: starting it at the
// loading screen, waiting for a scene, and choosing whether the player
// watches a rewarded video to its end. Menu buttons are pressed with the
// ordinary click step, by their object paths under MenuCanvas.
class MenuFlowSteps {
public:
    static std::vector<ScenarioStep> Steps();
};

} // namespace app
