#pragma once
#include "engine/MathTypes.h"

namespace engine {
class SceneObject;
}

namespace vehicle {

// One wheel as the scene lays it out. LocalPosition is the wheel's centre
// in the bus's local space when the bus stands loaded on flat ground.
struct WheelSetup {
    engine::SceneObject* Visual = nullptr;   // turned and moved every frame; may be null
    engine::Vec3 LocalPosition{0.0f};
    float Radius = 0.5f;
    bool IsSteered = false;
    bool IsPowered = false;
};

} // namespace vehicle
