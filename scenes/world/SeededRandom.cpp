/*
 * Advances a 64-bit state and scrambles it for each number, which the other methods cut down to a
 * fraction or an index.
 */
#include "scenes/world/SeededRandom.h"

namespace world {

uint64_t SeededRandom::Next()
{
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float SeededRandom::Unit()
{
    // The 24 bits kept fit a float exactly, so the result cannot round up to 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

int SeededRandom::Below(int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(Next() % static_cast<uint64_t>(count));
}

} // namespace world
