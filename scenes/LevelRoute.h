#pragma once
#include "engine/Component.h"
#include "scenes/world/LevelRoute.h"

#include <utility>

namespace scenes {

// The level definition's route, kept on the level's content object so the
// autopilot and the scenario driver find the running level's: start to the
// pick-up point, then on to the drop point. It is the definition's own data
// (ToPickUp, ToDrop, TotalLength), not a copy with fields of its own.
class LevelRoute : public engine::Component, public world::LevelRoute {
public:
    explicit LevelRoute(world::LevelRoute route) : world::LevelRoute(std::move(route)) {}
};

} // namespace scenes
