#pragma once
#include <cstdint>

namespace world {

// Smooth 2D value noise for hills, from a seed. Values lie in [0, 1].
class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed) : seed_(seed) {}

    float Sample(float x, float z) const;
    // Several octaves, each half the size and half the weight of the last.
    float Fractal(float x, float z, int octaves) const;

private:
    float Lattice(int32_t ix, int32_t iz) const;
    uint32_t seed_;
};

} // namespace world
