#pragma once
#include "engine/anim/EaseType.h"

namespace engine {

// The easing formulas. Progress outside 0..1 is clamped first, so every
// curve starts exactly at 0 and ends exactly at 1.
class Ease {
public:
    static float Evaluate(EaseType type, float t);
};

} // namespace engine
