#pragma once
#include "engine/render/Texture.h"
#include "frontend/GlApi.h"

#include <memory>
#include <unordered_map>

namespace frontend {

// GL textures made from texture recipes the first time each one is drawn,
// kept per Texture object. A texture that has been freed is noticed through
// its weak pointer, so a new texture at the same address is painted afresh.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for a recipe; a plain white one for null.
    GLuint Get(const std::shared_ptr<engine::Texture>& texture);
    GLuint White();
    // Frees the textures whose recipe no longer exists.
    void Collect();
    size_t Count() const { return entries_.size(); }

    // Uploads RGBA8 pixels (rows top first) as a repeating, mipmapped texture.
    static GLuint Upload(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps);

private:
    struct Entry {
        std::weak_ptr<engine::Texture> Source;
        GLuint Id = 0;
    };
    std::unordered_map<const engine::Texture*, Entry> entries_;
    GLuint white_ = 0;
};

} // namespace frontend
