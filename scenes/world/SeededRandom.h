#pragma once
#include <cstdint>

namespace world {

// A small generator with a fixed sequence per seed on every platform and
// standard library, so scattered scenery lands in the same place everywhere.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next();
    // Uniform in [0, 1).
    float Unit();
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    // Uniform in [0, count); 0 when count is not positive.
    int Below(int count);

private:
    uint64_t state_;
};

} // namespace world
