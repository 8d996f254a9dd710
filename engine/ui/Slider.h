#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <functional>
#include <vector>

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between Min and Max set by dragging along the element.
class Slider final : public Component {
public:
    float Min = 0.0f;
    float Max = 1.0f;
    bool IsWholeNumbers = false;
    // When above 0 the value snaps to Min plus whole multiples of Step
    // (a lever with a few notches).
    float Step = 0.0f;
    SliderDirection Direction = SliderDirection::LeftToRight;

    float GetValue() const { return value_; }
    // Clamps (and snaps); the handlers fire only if the value really changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between Min and Max.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    // Sets the value from a pointer position in screen pixels along Direction.
    void SetFromPointer(Vec2 screenPosition);

    void AddOnValueChanged(std::function<void(float)> handler) { onValueChanged_.push_back(std::move(handler)); }

    bool IsInteractable() const { return isInteractable_; }
    void SetInteractable(bool interactable) { isInteractable_ = interactable; }
    bool CanBeDragged() const;

private:
    float Constrain(float value) const;

    float value_ = 0.0f;
    bool isInteractable_ = true;
    std::vector<std::function<void(float)>> onValueChanged_;
};

} // namespace engine
