#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <cstdint>

namespace engine {

class Runtime;

// A point of view. The front end renders through the active camera with the
// highest Priority (see ActiveCamera). The camera looks along its object's
// forward (+Z) axis; its matrices are left-handed like the world, so its
// local +X is the right of the screen.
class Camera : public Component {
public:
    float FieldOfViewDegrees = 60.0f;   // vertical
    float Near = 0.3f;
    float Far = 1000.0f;
    int Priority = 0;
    uint32_t CullingMask = 0xFFFFFFFFu;
    Vec4 ClearColor{0.0f, 0.0f, 0.0f, 1.0f};

    bool IsEnabled() const { return isEnabled_; }
    void SetEnabled(bool enabled) { isEnabled_ = enabled; }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (CullingMask & (1u << layer)) != 0; }

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;

    // The enabled camera, active in the hierarchy, with the highest Priority
    // (the first one in scene order on a tie), or null.
    static Camera* ActiveCamera(Runtime& runtime);

private:
    bool isEnabled_ = true;
};

} // namespace engine
