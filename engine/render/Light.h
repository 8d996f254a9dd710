#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

namespace engine {

enum class LightType { Directional, Spot, Point };

// A light at its object's transform, shining along the object's forward (+Z)
// axis (directional and spot lights). Headlights are spot lights under the bus.
class Light : public Component {
public:
    LightType Type = LightType::Point;
    Vec4 Color{1.0f};
    float Intensity = 1.0f;
    float Range = 10.0f;
    float SpotAngleDegrees = 30.0f;   // full cone
    bool IsCastingShadows = false;

    bool IsEnabled() const { return isEnabled_; }
    void SetEnabled(bool enabled) { isEnabled_ = enabled; }
    Vec3 Direction() const;

private:
    bool isEnabled_ = true;
};

} // namespace engine
