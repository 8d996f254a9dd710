#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <string>

namespace engine {

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// A label drawn by the front end inside its element's rectangle.
class Text : public Component {
public:
    std::string Value;
    float FontSize = 24.0f;
    Vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    HorizontalAlignment HorizontalAlign = HorizontalAlignment::Centre;
    VerticalAlignment VerticalAlign = VerticalAlignment::Middle;
    bool IsBold = false;
    // Labels usually sit on buttons and should not steal their touches.
    bool IsRaycastTarget = false;

    void SetText(const std::string& value) { Value = value; }
    const std::string& GetText() const { return Value; }
};

} // namespace engine
