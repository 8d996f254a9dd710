#include "engine/ui/Canvas.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Every canvas attached to an object, in no particular order. The game runs
// on one thread (see Runtime), and so does everything that adds canvases.
std::vector<Canvas*>& Attached()
{
    static std::vector<Canvas*> all;
    return all;
}

// Where an object comes in a walk of the scene, parents before children:
// its root's place among the roots, then each child's place in its parent.
// Empty when the object hangs under no root of the runtime.
std::vector<size_t> SceneOrder(const SceneObject& o, const std::vector<SceneObject*>& roots)
{
    std::vector<size_t> place;
    const SceneObject* at = &o;
    for (const SceneObject* p = o.Parent(); p; at = p, p = p->Parent()) {
        size_t i = 0;
        while (i < p->ChildCount() && p->Child(i) != at)
            ++i;
        place.push_back(i);
    }
    const auto root = std::find(roots.begin(), roots.end(), at);
    if (root == roots.end())
        return {};
    place.push_back(static_cast<size_t>(root - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

} // namespace

Canvas::~Canvas()
{
    auto& all = Attached();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::OnAttached()
{
    Attached().push_back(this);
}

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
    std::vector<std::pair<std::vector<size_t>, Canvas*>> found;
    std::vector<SceneObject*> roots;
    for (Canvas* c : Attached()) {
        const SceneObject& o = c->Owner();
        // An object's canvas is its first one still standing, as GetComponent finds it.
        if (&o.GetRuntime() != &runtime || o.GetComponent<Canvas>() != c)
            continue;
        bool isShown = true;
        for (const SceneObject* p = &o; p && isShown; p = p->Parent())
            isShown = p->IsActiveSelf() && !p->IsPendingDestroy();
        if (!isShown)
            continue;
        if (roots.empty())
            roots = runtime.Roots();
        std::vector<size_t> place = SceneOrder(o, roots);
        if (!place.empty())
            found.emplace_back(std::move(place), c);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (const auto& f : found)
        out.push_back(f.second);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
    return out;
}

} // namespace engine
