#pragma once

namespace world {

// Lamps and trees along the city's pavements, spaced evenly.
struct StreetFurniture {
    float LampSpacing = 35.0f;
    float LampHeight = 7.0f;
    // Distance of a lamp from the kerb, on the pavement.
    float LampKerbOffset = 1.0f;
    float TreeSpacing = 14.0f;
};

} // namespace world
