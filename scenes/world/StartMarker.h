#pragma once
#include "engine/MathTypes.h"

namespace world {

// Where the bus stands when the level begins. Heading 0 faces +z.
struct StartMarker {
    engine::Vec3 Position{0.0f};
    float Heading = 0.0f;
};

} // namespace world
