#pragma once
#include "engine/Behaviour.h"

#include <string>

namespace engine {
class Text;
}

namespace vehicle {

// Writes the active player vehicle's speed into a label each frame: "42 km/h".
class Speedometer : public engine::Behaviour {
public:
    engine::Text* Label = nullptr;   // the Text on this object if null
    std::string Unit = " km/h";

    // The text for a speed: whole km/h, never negative (reversing reads as a speed too).
    static std::string Format(float speedKmh, const std::string& unit);
    void OnUpdate() override;
};

} // namespace vehicle
