#include "frontend/PlainTexture.h"

#include "frontend/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace frontend {

namespace PlainTexture {

Layout Colour()
{
#if defined(__ANDROID__)
    return {GL_RGBA8, GL_RGBA};
#else
    // The unsized internal format lets the driver keep the bytes in the
    // order they are given in; a sized GL_RGBA8 would store red first.
    return {GL_RGBA, GL_BGRA};
#endif
}

std::vector<uint8_t> InLayout(int width, int height, const uint8_t* rgba)
{
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    std::vector<uint8_t> out(rgba, rgba + bytes);
    if (Colour().Format == GL_RGBA)
        return out;
    for (size_t i = 0; i < bytes; i += 4)
        std::swap(out[i], out[i + 2]);
    return out;
}

GLuint Upload(int width, int height, const uint8_t* rgba)
{
    const Layout layout = Colour();
    // Only the blue-first layout needs the bytes reordered first.
    std::vector<uint8_t> reordered;
    if (layout.Format != GL_RGBA)
        reordered = InLayout(width, height, rgba);
    const uint8_t* px = reordered.empty() ? rgba : reordered.data();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, layout.Internal, width, height, 0, layout.Format, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return id;
}

} // namespace PlainTexture

TexturePyramid::~TexturePyramid() { Free(); }

TexturePyramid::TexturePyramid(TexturePyramid&& other) noexcept : levels_(std::move(other.levels_))
{
    other.levels_.clear();
}

TexturePyramid& TexturePyramid::operator=(TexturePyramid&& other) noexcept
{
    if (this != &other) {
        Free();
        levels_ = std::move(other.levels_);
        other.levels_.clear();
    }
    return *this;
}

void TexturePyramid::Free()
{
    for (const Level& l : levels_)
        glDeleteTextures(1, &l.Id);
    levels_.clear();
}

void TexturePyramid::Build(int width, int height, const uint8_t* rgba, int smallest)
{
    Free();
    if (width <= 0 || height <= 0)
        return;
    levels_.push_back({PlainTexture::Upload(width, height, rgba), width, height});
    std::vector<uint8_t> level;
    int w = width, h = height;
    while (std::max(w, h) / 2 >= std::max(smallest, 1)) {
        level = TextureCache::HalfSize(w, h, level.empty() ? std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4) : level,
                                       &w, &h);
        levels_.push_back({PlainTexture::Upload(w, h, level.data()), w, h});
    }
}

int TexturePyramid::LevelFor(int width, int height, int levels, float shownWidth, float shownHeight)
{
    if (levels <= 1 || width <= 0 || height <= 0)
        return 0;
    // How many times the largest level is shrunk along its more shrunk side.
    const float shrink = std::min(std::max(shownWidth, 1e-3f) / static_cast<float>(width),
                                  std::max(shownHeight, 1e-3f) / static_cast<float>(height));
    if (!(shrink > 0.0f) || shrink >= 1.0f)
        return 0;
    // Level n is 2^-n of the largest. The nearest one in scale, as a
    // mipmap's nearest level is: shrunk at most 1.4 to one, enlarged at most
    // 1.4 to one.
    const int level = static_cast<int>(std::floor(std::log2(1.0f / shrink) + 0.5f));
    return std::clamp(level, 0, levels - 1);
}

GLuint TexturePyramid::Pick(float shownWidth, float shownHeight) const
{
    if (levels_.empty())
        return 0;
    return levels_[static_cast<size_t>(LevelFor(levels_.front().Width, levels_.front().Height, Levels(), shownWidth, shownHeight))].Id;
}

} // namespace frontend
