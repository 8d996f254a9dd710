/*
 * Computes texture images on the CPU, texel by texel, from a kind and two colours. The noise comes
 * from one integer hash: TileNoise blends hashed lattice values, Fractal sums several sizes of
 * that, and Paint turns the results into mixes and shades of the two colours, which Put clamps and
 * rounds to bytes. Raw pixel pictures are passed through as they are. Nothing is kept between
 * calls.
 */
#include "frontend/TexturePainter.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Unsigned overflow wraps by definition, so the result is the same on every machine. The shifts
// carry high bits down into the low 24, which Unit reads.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 24 bits fit a float exactly, and both 0 and 1 can be reached.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF); }

// Flat at 0 and 1, so noise cells meet without a crease: 0.25 gives 0.15625 and 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

engine::Vec4 Mix(const engine::Vec4& a, const engine::Vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void Put(PaintedImage& img, int x, int y, engine::Vec4 c)
{
    // Shading can push a channel above 1 (Dirt goes up to 1.2 times), which would not fit a byte,
    // so the clamp comes before the conversion.
    c = glm::clamp(c, engine::Vec4(0.0f), engine::Vec4(1.0f));
    uint8_t* p = &img.Pixels[(static_cast<size_t>(y) * img.Width + x) * 4];
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(std::lround(c[i] * 255.0f));
}

engine::Vec4 Shade(const engine::Vec4& c, float factor) { return engine::Vec4(engine::Vec3(c) * factor, c.a); }

} // namespace

float TexturePainter::TileNoise(float u, float v, int period, uint32_t seed)
{
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    auto at = [&](int ix, int iy) {
        // Wrapped to the period, so the right edge uses the same lattice values as the left.
        // Adding the period covers negative indices: with period 16, index 16 becomes 0 and -1
        // becomes 15.
        uint32_t wx = static_cast<uint32_t>(((ix % period) + period) % period);
        uint32_t wy = static_cast<uint32_t>(((iy % period) + period) % period);
        return Unit(Hash(wx, wy, seed));
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float TexturePainter::Fractal(float u, float v, int basePeriod, int octaves, uint32_t seed)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int period = basePeriod;
    // Each octave doubles the lattice and halves the weight. Dividing by the summed weights keeps
    // the range 0 to 1: three octaves sum to 0.5 + 0.25 + 0.125 = 0.875. At least one octave is
    // needed, or the division is 0 by 0.
    for (int i = 0; i < octaves; ++i) {
        sum += TileNoise(u, v, period, seed + static_cast<uint32_t>(i) * 17u) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

PaintedImage TexturePainter::PaintDetail()
{
    PaintedImage img;
    const int n = DetailSize;
    img.Width = img.Height = n;
    // Sets alpha to 255 for good, as the loop writes just the three colour channels.
    img.Pixels.assign(static_cast<size_t>(n) * n * 4, 255);
    const float inv = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
            // Two lattices half a cell apart, so the grain shows no square cells.
            const float a = Fractal(u, v, 16, 4, 81);
            const float b = Fractal(u + 0.5f / 16.0f, v + 0.5f / 16.0f, 16, 4, 83);
            const float grit = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 85));
            // With a = 0.6, b = 0.5 and grit = 0.9 this is 0.5 + 0.11 + 0.1 = 0.71, a level of
            // 181.
            const float g = std::clamp(0.5f + (a + b - 1.0f) * 1.1f + (grit - 0.5f) * 0.25f, 0.0f, 1.0f);
            const auto level = static_cast<uint8_t>(std::lround(g * 255.0f));
            uint8_t* p = &img.Pixels[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = level;
        }
    }
    return img;
}

PaintedImage TexturePainter::Paint(const engine::Texture& t)
{
    using engine::TextureKind;
    using engine::Vec4;
    PaintedImage img;
    if (t.Kind == TextureKind::Pixels) {
        if (t.HasValidPixels()) {
            img.Width = t.Width;
            img.Height = t.Height;
            img.Pixels = t.Pixels;
            return img;
        }
        // A broken picture shows as a loud magenta checker instead of garbage memory.
        engine::Texture fallback;
        fallback.Kind = TextureKind::Checker;
        fallback.PrimaryColor = Vec4(1, 0, 1, 1);
        fallback.SecondaryColor = Vec4(0, 0, 0, 1);
        // Goes one level deep, since a Checker does not come back to this branch.
        return Paint(fallback);
    }

    const int n = t.Kind == TextureKind::SolidColour ? 4 : Size;
    img.Width = img.Height = n;
    img.Pixels.assign(static_cast<size_t>(n) * n * 4, 255);
    const Vec4 a = t.PrimaryColor, b = t.SecondaryColor;
    const float inv = 1.0f / static_cast<float>(n);

    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
            Vec4 c = a;
            switch (t.Kind) {
            case TextureKind::SolidColour:
            case TextureKind::Pixels:
                break;
            case TextureKind::Checker:
                // Squares are 16 texels wide at 128: x = 20, y = 5 gives 1 + 0, odd, so b. Eight
                // squares, an even number, keep the colours alternating across the tile's edge.
                c = (((x * 8 / n) + (y * 8 / n)) % 2 == 0) ? a : b;
                break;
            case TextureKind::Asphalt: {
                float grain = Fractal(u, v, 16, 3, 11);
                float speck = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5));
                c = Shade(a, 0.85f + grain * 0.3f);
                if (speck > 0.93f)
                    c = Mix(c, b, 0.6f);
                break;
            }
            case TextureKind::Grass: {
                float patches = Fractal(u, v, 4, 3, 21);
                float blades = TileNoise(u, v * 0.25f + u * 0.1f, 64, 23);
                c = Mix(a, b, patches * 0.9f);
                c = Shade(c, 0.85f + blades * 0.3f);
                break;
            }
            case TextureKind::Snow: {
                float drift = Fractal(u, v, 4, 4, 31);
                float sparkle = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 33));
                c = Mix(a, b, drift * 0.5f);
                if (sparkle > 0.985f)
                    c = Vec4(1.0f);
                break;
            }
            case TextureKind::Dirt: {
                float clods = Fractal(u, v, 8, 4, 41);
                float pebble = TileNoise(u, v, 32, 43);
                c = Mix(a, b, clods);
                if (pebble > 0.8f)
                    c = Shade(c, 1.2f);
                break;
            }
            case TextureKind::Brick: {
                // Eight courses per tile; every other course is offset by half a brick.
                const int rows = 8, cols = 4;
                float fy = v * rows;
                int row = static_cast<int>(fy);
                float fx = u * cols + (row % 2 ? 0.5f : 0.0f);
                float bx = fx - std::floor(fx), by = fy - std::floor(fy);
                // With bricks 32 by 16 texels, both limits come to a joint two texels wide.
                bool mortar = bx < 0.05f || by < 0.1f;
                // The modulo joins the split brick of an odd row: its right-hand part has column
                // 4, which becomes 0, the column of the left-hand part, so both get the same
                // shade.
                uint32_t brickId = Hash(static_cast<uint32_t>(std::floor(fx)) % cols, static_cast<uint32_t>(row), 51);
                c = mortar ? b : Shade(a, 0.85f + Unit(brickId) * 0.25f);
                break;
            }
            case TextureKind::Windows: {
                // A facade: four floors of four windows per tile, with frames and sills.
                float fx = u * 4.0f, fy = v * 4.0f;
                float wx = fx - std::floor(fx), wy = fy - std::floor(fy);
                bool pane = wx > 0.2f && wx < 0.8f && wy > 0.25f && wy < 0.8f;
                bool frame = wx > 0.16f && wx < 0.84f && wy > 0.2f && wy < 0.85f;
                uint32_t id = Hash(static_cast<uint32_t>(fx), static_cast<uint32_t>(fy), 61);
                // The pane lies inside the frame's limits, so it has to be tested first.
                if (pane)
                    c = Shade(b, 0.75f + Unit(id) * 0.45f - (wy - 0.25f) * 0.3f);
                else if (frame)
                    c = Shade(a, 0.7f);
                else
                    c = Shade(a, 0.95f + Fractal(u, v, 8, 2, 63) * 0.1f);
                break;
            }
            case TextureKind::Water: {
                float ripple = Fractal(u, v, 4, 4, 71);
                // Four whole waves across u, so the crests meet at the tile's edge; ripple shifts
                // them by up to half a tile, which is two waves.
                float crest = std::sin((u + ripple * 0.5f) * 6.2831853f * 4.0f) * 0.5f + 0.5f;
                c = Mix(a, b, ripple * 0.6f + crest * 0.2f);
                break;
            }
            }
            Put(img, x, y, c);
        }
    }
    return img;
}

} // namespace frontend
