#pragma once
#include "engine/MathTypes.h"

namespace world {

// One piece of scenery placed on the map.
struct DressingInstance {
    enum class Kind { Tree, Bush, Fence, Rock, Pine, SnowBank, Lamp };

    Kind ItemKind = Kind::Tree;
    engine::Vec3 Position{0.0f};
    // Degrees about the vertical; fences and banks run along the road.
    float Heading = 0.0f;
    float Scale = 1.0f;
};

} // namespace world
