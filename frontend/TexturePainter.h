#pragma once
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace frontend {

// RGBA8 pixels, rows top first.
struct PaintedImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

// Paints a texture recipe into pixels on the CPU. Every pattern tiles
// seamlessly, because surfaces repeat it many times over a road or a field.
// Painting is deterministic: the same recipe always gives the same pixels.
class TexturePainter {
public:
    static constexpr int Size = 128;
    static constexpr int DetailSize = 256;

    static PaintedImage Paint(const engine::Texture& texture);
    // The ground's detail tile, DetailSize square: fine grey grain around
    // half grey (its mean), to be multiplied over a surface near the camera.
    static PaintedImage PaintDetail();

private:
    // Value noise that repeats every `period` lattice cells across the tile.
    static float TileNoise(float u, float v, int period, uint32_t seed);
    static float Fractal(float u, float v, int basePeriod, int octaves, uint32_t seed);
};

} // namespace frontend
