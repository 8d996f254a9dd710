#pragma once
#include "app/scenario/ScenarioStep.h"

#include <vector>

namespace app {

// The script steps about cross-promotion: waiting for what a live server
// sends (in wall-clock time, since headless frames run far faster than a
// network answers), the icon and pop-up views, the links the device was
// asked to open, and loading a scene the game's flow does not reach yet.
class CrossPromotionSteps {
public:
    static std::vector<ScenarioStep> Steps();

    // A wait for a server gives up after this much wall-clock time unless
    // the line says otherwise.
    static constexpr double DefaultTimeoutSeconds = 10.0;
};

} // namespace app
