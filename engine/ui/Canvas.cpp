#include "engine/ui/Canvas.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

float Canvas::ScaleFactor() const
{
    const ScreenInfo& s = GetRuntime().Screen();
    if (ScaleMode == CanvasScaleMode::ConstantPixelSize)
        return ConstantScale;
    if (ReferenceWidth <= 0.0f || ReferenceHeight <= 0.0f || s.Width <= 0 || s.Height <= 0)
        return 1.0f;
    if (Match == CanvasMatchMode::Expand)
        return std::min(static_cast<float>(s.Width) / ReferenceWidth, static_cast<float>(s.Height) / ReferenceHeight);
    float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(static_cast<float>(s.Width) / ReferenceWidth);
    float logH = std::log2(static_cast<float>(s.Height) / ReferenceHeight);
    return std::exp2(logW + (logH - logW) * match);
}

Rect Canvas::ScreenRect() const
{
    const ScreenInfo& s = GetRuntime().Screen();
    return {0.0f, 0.0f, static_cast<float>(s.Width), static_cast<float>(s.Height)};
}

std::vector<Canvas*> Canvas::ActiveCanvases(Runtime& runtime)
{
    std::vector<Canvas*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.IsActiveSelf() || o.IsPendingDestroy())
            return;
        if (Canvas* c = o.GetComponent<Canvas>())
            out.push_back(c);
        for (SceneObject* ch : o.Children())
            walk(*ch);
    };
    for (SceneObject* root : runtime.Roots())
        walk(*root);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
    return out;
}

} // namespace engine
