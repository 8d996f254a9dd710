#pragma once
#include "engine/render/Texture.h"
#include "frontend/GlApi.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace frontend {

// GL textures made from texture recipes the first time each one is drawn,
// kept per Texture object. A texture that has been freed is noticed through
// its weak pointer, so a new texture at the same address is painted afresh.
// Painted recipes (all but raw pixels) are also kept by what they paint, for
// the whole process: a scene change makes new Texture objects with the same
// recipes, and they get the GL texture painted for the last scene.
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
    // The next smaller mip level of RGBA8 pixels, filtered the way a linear
    // blit to half the size is: each texel is the mean of the two by two it covers.
    static std::vector<uint8_t> HalfSize(int width, int height, const std::vector<uint8_t>& rgba, int* halfWidth, int* halfHeight);

private:
    struct Entry {
        std::weak_ptr<engine::Texture> Source;
        GLuint Id = 0;
        bool IsShared = false;   // owned by recipes_, not by this entry
    };
    // What a painted recipe depends on.
    static std::string RecipeKey(const engine::Texture& texture);
    void Free(const Entry& e);

    std::unordered_map<const engine::Texture*, Entry> entries_;
    std::unordered_map<std::string, GLuint> recipes_;
    GLuint white_ = 0;
};

} // namespace frontend
