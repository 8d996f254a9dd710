#pragma once
#include "engine/Behaviour.h"

namespace bench {

// Drives the camera round a loop over the town so that every frame sees a
// different view (culling, shadows and fog all do their real work).
class CameraDolly : public engine::Behaviour {
public:
    float Radius = 70.0f;
    float Height = 4.5f;
    float DegreesPerSecond = 12.0f;

    void OnUpdate() override;

private:
    float angle_ = 0.0f;
};

} // namespace bench
