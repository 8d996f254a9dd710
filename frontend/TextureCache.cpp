/*
 * Gives each engine texture a GL texture, painted the first time it is asked for. Two maps share
 * the work: one finds an entry by the object's address, the other keeps painted recipes by
 * content, so that objects with equal recipes get the same GL texture. An entry owns its GL
 * texture only for raw pixel pictures; the others belong to the recipe map and live until the
 * cache is destroyed. The GL calls need a current context.
 */
#include "frontend/TextureCache.h"

#include "frontend/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace frontend {

TextureCache::~TextureCache()
{
    for (auto& [ptr, e] : entries_)
        Free(e);
    for (auto& [key, id] : recipes_)
        glDeleteTextures(1, &id);
    if (white_)
        glDeleteTextures(1, &white_);
}

GLuint TextureCache::Upload(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are packed at width * 4 bytes; an alignment of 8 left by other code would skew odd
    // widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // The levels are made here rather than by glGenerateMipmap, which a
        // software driver runs as a draw per level with a shader compiled for
        // each kind of size: tens of milliseconds for a handful of textures.
        std::vector<uint8_t> level(rgba, rgba + static_cast<size_t>(width) * height * 4);
        int w = width, h = height;
        // A mipmap filter needs the chain complete down to 1 by 1, or the texture counts as
        // incomplete: 128 by 128 gives levels 1 to 7.
        for (int i = 1; w > 1 || h > 1; ++i) {
            level = HalfSize(w, h, level, &w, &h);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        }
        // Nearest mip level, filtered within it: nearly the look of trilinear
        // filtering at half the texture reads, which a software rasteriser feels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

std::vector<uint8_t> TextureCache::HalfSize(int width, int height, const std::vector<uint8_t>& rgba, int* halfWidth,
                                            int* halfHeight)
{
    // Never below 1, so a thin image keeps halving its longer side: 4 by 1 gives 2 by 1, then 1 by
    // 1.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    *halfWidth = w;
    *halfHeight = h;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Bilinear at each new texel's centre, clamped at the edges: two by two
    // for even sizes, and what a linear blit gives for odd ones.
    const float sx = static_cast<float>(width) / static_cast<float>(w);
    const float sy = static_cast<float>(height) / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        // Maps the new texel's centre back into the source: 4 rows to 2 puts row 0 at 0.5 * 2 -
        // 0.5 = 0.5, midway between source rows 0 and 1; 5 rows to 2 puts it at 0.75.
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(height - 1));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, height - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < w; ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(width - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, width - 1);
            const float tx = fx - static_cast<float>(x0);
            const auto at = [&](int px, int py, int ch) {
                return static_cast<float>(rgba[(static_cast<size_t>(py) * width + px) * 4 + ch]);
            };
            for (int ch = 0; ch < 4; ++ch) {
                const float top = at(x0, y0, ch) + (at(x1, y0, ch) - at(x0, y0, ch)) * tx;
                const float bottom = at(x0, y1, ch) + (at(x1, y1, ch) - at(x0, y1, ch)) * tx;
                out[(static_cast<size_t>(y) * w + x) * 4 + ch] = static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    return out;
}

std::string TextureCache::RecipeKey(const engine::Texture& t)
{
    char key[160];
    // %a writes the value in hexadecimal without decimal rounding; %f would give colours that
    // differ past six decimals the same key. The pixels are not part of the key, so it serves
    // painted kinds only.
    std::snprintf(key, sizeof key, "%d %a %a %a %a %a %a %a %a", static_cast<int>(t.Kind), t.PrimaryColor.r, t.PrimaryColor.g,
                  t.PrimaryColor.b, t.PrimaryColor.a, t.SecondaryColor.r, t.SecondaryColor.g, t.SecondaryColor.b,
                  t.SecondaryColor.a);
    return key;
}

void TextureCache::Free(const Entry& e)
{
    if (!e.IsShared)
        glDeleteTextures(1, &e.Id);
}

GLuint TextureCache::White()
{
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = Upload(1, 1, px, true, false);
    }
    return white_;
}

GLuint TextureCache::Get(const std::shared_ptr<engine::Texture>& texture)
{
    if (!texture)
        return White();
    auto it = entries_.find(texture.get());
    if (it != entries_.end()) {
        // A new object at a dead one's address finds the old entry, but its weak pointer no longer
        // locks, so the old entry is freed and a new one made.
        if (it->second.Source.lock() == texture)
            return it->second.Id;
        Free(it->second);
        entries_.erase(it);
    }
    Entry e{texture, 0, texture->Kind != engine::TextureKind::Pixels};
    if (e.IsShared) {
        // A recipe seen for the first time gets id 0 from operator[], and the reference lets the
        // upload fill it in place.
        GLuint& id = recipes_[RecipeKey(*texture)];
        if (!id) {
            const PaintedImage img = TexturePainter::Paint(*texture);
            id = Upload(img.Width, img.Height, img.Pixels.data(), true, true);
        }
        e.Id = id;
    } else {
        const PaintedImage img = TexturePainter::Paint(*texture);
        e.Id = Upload(img.Width, img.Height, img.Pixels.data(), true, true);
    }
    entries_.emplace(texture.get(), e);
    return e.Id;
}

void TextureCache::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.Source.expired()) {
            // For a shared entry just the bookkeeping goes; the painted texture stays in recipes_
            // for the next object with that recipe.
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
