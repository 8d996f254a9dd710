#pragma once
#include "frontend/GlApi.h"

#include <cstdint>
#include <vector>

namespace frontend {

// Textures the software rasteriser can draw on its fast path: bytes in
// blue, green, red, alpha order, one level, filtered linearly, edges
// clamped. A screen-aligned quad that samples such a texture with the
// plainest shaders (a read, times a colour) into a colour buffer of the same
// layout runs on 8-bit fixed-point spans, three to four times quicker than
// the general shader path; an RGBA texture, a mipmapped one or a blit (which
// goes through a general shader of the driver's own) misses it. GL ES has no
// such layout; there the same calls make ordinary RGBA textures.
namespace PlainTexture {

struct Layout {
    GLint Internal;
    GLenum Format;
};

// The layout of the textures below and of the frame targets' colour.
Layout Colour();
// A new texture of `rgba` pixels (top row first is the caller's business),
// `width` x `height`, linear filtering, clamped edges, no mip levels.
GLuint Upload(int width, int height, const uint8_t* rgba);
// `rgba` reordered into Colour()'s byte order (a copy either way).
std::vector<uint8_t> InLayout(int width, int height, const uint8_t* rgba);

} // namespace PlainTexture

// A picture kept at a few sizes, each half the one before, each a plain
// texture: the interface draws pictures at many sizes, and picking the size
// here, as a mipmap picks its nearest level, keeps the look a mipmap gives
// while staying on the fast path above.
class TexturePyramid {
public:
    TexturePyramid() = default;
    ~TexturePyramid();
    TexturePyramid(TexturePyramid&& other) noexcept;
    TexturePyramid& operator=(TexturePyramid&& other) noexcept;
    TexturePyramid(const TexturePyramid&) = delete;
    TexturePyramid& operator=(const TexturePyramid&) = delete;

    // Uploads `rgba` and its halvings down to `smallest` pixels on the
    // longer side (the picture itself is always kept).
    void Build(int width, int height, const uint8_t* rgba, int smallest = 16);
    // The level to draw for a picture shown `shownWidth` x `shownHeight`
    // pixels on screen: the one nearest that size.
    GLuint Pick(float shownWidth, float shownHeight) const;
    GLuint Largest() const { return levels_.empty() ? 0 : levels_.front().Id; }
    int Levels() const { return static_cast<int>(levels_.size()); }
    int Width() const { return levels_.empty() ? 0 : levels_.front().Width; }
    int Height() const { return levels_.empty() ? 0 : levels_.front().Height; }
    void Free();

    // Which level Pick takes for sizes `width` x `height` halving `levels` - 1
    // times, shown at `shownWidth` x `shownHeight`.
    static int LevelFor(int width, int height, int levels, float shownWidth, float shownHeight);

private:
    struct Level {
        GLuint Id;
        int Width;
        int Height;
    };
    std::vector<Level> levels_;
};

} // namespace frontend
