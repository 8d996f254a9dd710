#pragma once
#include "engine/MathTypes.h"
#include "engine/ui/Rect.h"

namespace engine {
class Transform;
}

namespace frontend {

// How an interface element's own transform changes where it is drawn: the
// attention effects scale it (a pulse, a blink to nothing), turn it about
// the screen's axis (a swing, a spinner), turn it about its upright axis (a
// flip, seen edge-on halfway) and nudge its position (a shake, a punch).
// The layout itself comes from the rectangle transform; this is drawn on
// top of it, about the element's middle, and passes on to its children.
// Hit tests keep the laid-out rectangle.
class UiTransformDrawing {
public:
    // The 2D affine map in screen pixels (Y down) for an element laid out at
    // `rect`, whose canvas units are `scale` pixels. The identity for a
    // transform left at rest.
    static glm::mat3 Local(const engine::Transform& transform, const engine::Rect& rect, float scale);
    // A screen point through the map.
    static engine::Vec2 Apply(const glm::mat3& map, engine::Vec2 point);
};

} // namespace frontend
