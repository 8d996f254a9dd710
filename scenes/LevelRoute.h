#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <vector>

namespace scenes {

// The road a level is meant to be driven along, kept on the level's content
// object: start to the pick-up point, then on to the drop point. The
// autopilot follows it through the same controls a player uses.
class LevelRoute : public engine::Component {
public:
    std::vector<engine::Vec3> ToPickUp;
    std::vector<engine::Vec3> ToDrop;
};

} // namespace scenes
