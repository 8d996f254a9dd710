#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"
#include "frontend/GlApi.h"
#include "frontend/PlainTexture.h"

#include <memory>
#include <unordered_map>

namespace frontend {

// GL textures for the interface's pictures of pixels (a downloaded ad
// picture on an image, say). Each engine texture is uploaded once, the first
// time it is drawn, and kept per texture object; Collect frees the GL
// texture once the engine texture is gone, and a new texture at the same
// address is uploaded afresh.
class UiTextureCache {
public:
    UiTextureCache() = default;
    ~UiTextureCache();
    UiTextureCache(const UiTextureCache&) = delete;
    UiTextureCache& operator=(const UiTextureCache&) = delete;

    // The GL texture of a texture of kind Pixels; 0 for null, for any other
    // kind and for pixels that do not match the texture's size, which the
    // caller then draws as it would without a texture. With the size it is
    // shown at on screen, the kept size nearest that (see TexturePyramid);
    // without, the picture at its own size.
    GLuint Get(const std::shared_ptr<const engine::Texture>& texture, float shownWidth = 0.0f, float shownHeight = 0.0f);
    void Collect();
    size_t Count() const { return entries_.size(); }

    // The whole picture, as large as fits in `rect` with its own shape kept, centred.
    static engine::Rect Fit(const engine::Rect& rect, int width, int height);

private:
    struct Entry {
        std::weak_ptr<const engine::Texture> Source;
        TexturePyramid Sizes;
    };
    std::unordered_map<const engine::Texture*, Entry> entries_;
};

} // namespace frontend
