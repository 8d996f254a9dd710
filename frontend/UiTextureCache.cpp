#include "frontend/UiTextureCache.h"

#include "frontend/TextureCache.h"

#include <algorithm>

namespace frontend {

UiTextureCache::~UiTextureCache()
{
    for (auto& [ptr, e] : entries_)
        glDeleteTextures(1, &e.Id);
}

GLuint UiTextureCache::Get(const std::shared_ptr<const engine::Texture>& texture)
{
    if (!texture || texture->Kind != engine::TextureKind::Pixels || !texture->HasValidPixels() || texture->Width <= 0 ||
        texture->Height <= 0)
        return 0;
    auto it = entries_.find(texture.get());
    if (it != entries_.end()) {
        if (it->second.Source.lock() == texture)
            return it->second.Id;
        // The old texture went and a new one took its address.
        glDeleteTextures(1, &it->second.Id);
        entries_.erase(it);
    }
    // Clamped at the edges so the border pixels do not bleed in from the
    // other side; mipmapped because an ad picture is usually drawn smaller
    // than it was sent.
    Entry e{texture, TextureCache::Upload(texture->Width, texture->Height, texture->Pixels.data(), false, true)};
    entries_.emplace(texture.get(), e);
    return e.Id;
}

void UiTextureCache::Collect()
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

engine::Rect UiTextureCache::Fit(const engine::Rect& rect, int width, int height)
{
    if (width <= 0 || height <= 0 || rect.Width <= 0.0f || rect.Height <= 0.0f)
        return rect;
    const float scale = std::min(rect.Width / static_cast<float>(width), rect.Height / static_cast<float>(height));
    const float w = static_cast<float>(width) * scale, h = static_cast<float>(height) * scale;
    return {rect.X + (rect.Width - w) * 0.5f, rect.Y + (rect.Height - h) * 0.5f, w, h};
}

} // namespace frontend
