#pragma once
#include <cstdint>

namespace world {

// How the ground is made: rolling hills from a seed, kept flat along the roads
// and cut down into the water beds.
struct GroundSettings {
    uint32_t Seed = 1;
    // Samples per side of the square height grid.
    int Resolution = 129;
    float BaseHeight = 0.0f;
    float HillAmplitude = 0.0f;
    // Size of the largest hills, in metres.
    float HillWavelength = 250.0f;
    // Flat shoulder beyond a road's edge, then the distance over which hills rise.
    float FlatMargin = 12.0f;
    float HillRamp = 40.0f;
    // Extra height towards the map's border, so the world ends in hills.
    float EdgeRise = 0.0f;
    float EdgeWidth = 60.0f;
    // Distance over which the land dips down to a water bed.
    float BankWidth = 8.0f;
};

} // namespace world
