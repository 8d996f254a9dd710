#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace world {

// A body of water as a turned box on the ground plan: Size is across (x) and
// along (z) before turning by Heading. The bus loses when it touches the
// trigger just above the surface.
struct WaterVolume {
    std::string Name;
    engine::Vec2 Center{0.0f};
    engine::Vec2 Size{10.0f};
    float Heading = 0.0f;
    float SurfaceHeight = 0.0f;
    float Depth = 2.0f;

    bool Contains(const engine::Vec2& p, float margin = 0.0f) const;
    // Metres from the outline: negative inside.
    float SignedDistance(const engine::Vec2& p) const;
    // The point in the box's own frame (x across, y along).
    engine::Vec2 ToLocal(const engine::Vec2& p) const;
};

} // namespace world
