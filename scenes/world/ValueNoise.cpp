/*
 * Hashes the corners of a unit grid to repeatable pseudo-random heights and blends them smoothly,
 * so a seed and a point give the same value without a stored table. Fractal layers calls of
 * Sample, which reads four corners through Lattice.
 */
#include "scenes/world/ValueNoise.h"

#include <algorithm>
#include <cmath>

namespace world {

float ValueNoise::Lattice(int32_t ix, int32_t iz) const
{
    uint32_t h = static_cast<uint32_t>(ix) * 0x8DA6B343u ^ static_cast<uint32_t>(iz) * 0xD8163841u ^ seed_ * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float ValueNoise::Sample(float x, float z) const
{
    // The lattice repeats far beyond any map; clamping keeps the cast to an
    // int defined for any input, a NaN included (it reads as 0).
    constexpr float REACH = 1e9f;
    const float fx = std::isfinite(x) ? std::clamp(std::floor(x), -REACH, REACH) : 0.0f;
    const float fz = std::isfinite(z) ? std::clamp(std::floor(z), -REACH, REACH) : 0.0f;
    const int32_t ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    float tx = std::clamp(std::isfinite(x) ? x - fx : 0.0f, 0.0f, 1.0f);
    float tz = std::clamp(std::isfinite(z) ? z - fz : 0.0f, 0.0f, 1.0f);
    // Smoothstep is flat at both ends, so neighbouring cells join without a crease: 0.25 becomes
    // 0.15625.
    tx = tx * tx * (3.0f - 2.0f * tx);
    tz = tz * tz * (3.0f - 2.0f * tz);
    const float a = Lattice(ix, iz), b = Lattice(ix + 1, iz);
    const float c = Lattice(ix, iz + 1), d = Lattice(ix + 1, iz + 1);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * tz;
}

// Dividing by the summed weights keeps the result in [0, 1]: three octaves weigh 1, 0.5 and 0.25,
// so total is 1.75. Zero octaves give 0.
float ValueNoise::Fractal(float x, float z, int octaves) const
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f, scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // The whole-number shifts make the octaves read different corners near the origin.
        sum += Sample(x * scale + 17.0f * static_cast<float>(i), z * scale - 31.0f * static_cast<float>(i)) * weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

} // namespace world
