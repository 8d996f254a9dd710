/*
 * Keeps a slider's value within its range and steps, and turns pointer positions into values. A
 * position becomes a fraction of the element's rectangle, then a value, which passes through
 * Constrain before it is stored. Changing Min, Max or Step leaves the stored value alone until the
 * next set.
 */
#include "engine/ui/Slider.h"

#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Constrain(float value) const
{
    float lo = std::min(Min, Max);
    float hi = std::max(Min, Max);
    // NaN would pass through the clamp and, being unequal to itself, make SetValue notify on each
    // call.
    if (std::isnan(value))
        value = lo;
    value = std::clamp(value, lo, hi);
    // From 0 to 1 with Step 0.6, a value of 1 rounds to two steps, 1.2, and min brings it back to
    // 1.
    if (Step > 0.0f)
        value = std::min(hi, lo + std::round((value - lo) / Step) * Step);
    if (IsWholeNumbers)
        value = std::clamp(std::round(value), std::ceil(lo), std::floor(hi));
    return value;
}

void Slider::SetValue(float value)
{
    float v = Constrain(value);
    if (v == value_)
        return;
    value_ = v;
    auto snapshot = onValueChanged_;
    for (auto& h : snapshot)
        if (h)
            h(v);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Constrain(value); }

float Slider::NormalizedValue() const
{
    // Avoids dividing by zero. A reversed range still works: Min 10, Max 0 and value 8 give 0.2.
    if (Max == Min)
        return 0.0f;
    return std::clamp((value_ - Min) / (Max - Min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(Min + (Max - Min) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromPointer(Vec2 p)
{
    auto* rt = Owner().GetComponent<RectTransform>();
    if (!rt || !CanBeDragged())
        return;
    Rect r = rt->ScreenRect();
    float t = 0.0f;
    switch (Direction) {
    case SliderDirection::LeftToRight: t = r.Width > 0 ? (p.x - r.X) / r.Width : 0.0f; break;
    case SliderDirection::RightToLeft: t = r.Width > 0 ? 1.0f - (p.x - r.X) / r.Width : 0.0f; break;
    // Screen Y grows downwards, so "bottom to top" counts up from the bottom edge.
    case SliderDirection::BottomToTop: t = r.Height > 0 ? 1.0f - (p.y - r.Y) / r.Height : 0.0f; break;
    case SliderDirection::TopToBottom: t = r.Height > 0 ? (p.y - r.Y) / r.Height : 0.0f; break;
    }
    SetNormalizedValue(t);
}

bool Slider::CanBeDragged() const
{
    return isInteractable_ && !IsPendingDestroy() && Owner().IsActiveInHierarchy();
}

} // namespace engine
