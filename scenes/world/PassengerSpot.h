#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace world {

// A waiting passenger: which character, and where it stands on the pavement.
struct PassengerSpot {
    std::string Name;
    engine::Vec3 Position{0.0f};
};

} // namespace world
