#include "frontend/TextureCache.h"

#include "frontend/TexturePainter.h"

namespace frontend {

TextureCache::~TextureCache()
{
    for (auto& [ptr, e] : entries_)
        glDeleteTextures(1, &e.Id);
    if (white_)
        glDeleteTextures(1, &white_);
}

GLuint TextureCache::Upload(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Nearest mip level, filtered within it: nearly the look of trilinear
        // filtering at half the texture reads, which a software rasteriser feels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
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
        if (it->second.Source.lock() == texture)
            return it->second.Id;
        glDeleteTextures(1, &it->second.Id);
        entries_.erase(it);
    }
    PaintedImage img = TexturePainter::Paint(*texture);
    Entry e{texture, Upload(img.Width, img.Height, img.Pixels.data(), true, true)};
    entries_.emplace(texture.get(), e);
    return e.Id;
}

void TextureCache::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.Source.expired()) {
            glDeleteTextures(1, &it->second.Id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
