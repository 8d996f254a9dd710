#pragma once
#include "engine/Behaviour.h"

namespace scenes {

// Keeps the guidance arrow's model level over the roof. The arrow object
// turns to face its goal in full, so a goal close by and below (the stop
// the bus stands at) would tip the model's nose down through the roof; the
// model instead keeps only that heading, leans its top face by a fixed
// amount towards the back of the bus, so the chase camera behind and a
// little above sees that face, and floats Lift metres over the arrow
// object's point.
class ArrowUpright : public engine::Behaviour {
public:
    float Lift = 1.0f;
    float LeanDegrees = 25.0f;

    void OnLateUpdate() override { Level(); }
    void Level();

private:
    float heading_ = 0.0f;   // radians about up; kept while the goal lies straight below
};

} // namespace scenes
