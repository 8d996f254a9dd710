#pragma once
#include "engine/MathTypes.h"

namespace engine {

// One live particle, as the front end draws it: Position is always in world
// space; LocalPosition is where the simulation keeps it (the emitter's space
// when it simulates locally, else the same as Position).
struct Particle {
    Vec3 Position{0.0f};
    Vec3 LocalPosition{0.0f};
    Vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float Size = 1.0f;
    Vec4 Color{1.0f};
};

} // namespace engine
