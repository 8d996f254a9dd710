#include "frontend/UiTextureCache.h"

#include <algorithm>
#include <utility>

namespace frontend {

UiTextureCache::~UiTextureCache()
{
}

GLuint UiTextureCache::Get(const std::shared_ptr<const engine::Texture>& texture, float shownWidth, float shownHeight)
{
    if (!texture || texture->Kind != engine::TextureKind::Pixels || !texture->HasValidPixels() || texture->Width <= 0 ||
        texture->Height <= 0)
        return 0;
    auto it = entries_.find(texture.get());
    if (it != entries_.end() && it->second.Source.lock() != texture) {
        // The old texture went and a new one took its address.
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        // Clamped at the edges so the border pixels do not bleed in from
        // the other side; kept at smaller sizes too because an ad picture is
        // usually drawn smaller than it was sent.
        Entry e;
        e.Source = texture;
        e.Sizes.Build(texture->Width, texture->Height, texture->Pixels.data());
        it = entries_.emplace(texture.get(), std::move(e)).first;
    }
    const TexturePyramid& sizes = it->second.Sizes;
    if (shownWidth <= 0.0f || shownHeight <= 0.0f)
        return sizes.Largest();
    return sizes.Pick(shownWidth, shownHeight);
}

void UiTextureCache::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.Source.expired()) {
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
