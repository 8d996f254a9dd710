#pragma once
#include "engine/MathTypes.h"

namespace frontend {

// A spot or point light (a headlight, a street lamp) as the world shader
// takes it.
struct LocalLight {
    engine::Vec4 Position;   // xyz, range
    engine::Vec4 Direction;  // xyz, cosine of the half cone (-2 for a point light)
    engine::Vec4 Color;      // rgb * intensity
    float Distance = 0.0f;   // from the camera: the nearest lights win
};

} // namespace frontend
