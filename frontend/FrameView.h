#pragma once
#include "engine/MathTypes.h"

namespace engine {
class Runtime;
class Camera;
} // namespace engine

namespace frontend {

class DrawList;

// Everything about this frame that every pass reads the same way: the
// camera's matrices and the scene's sun, ambient light, sky and fog, taken
// from its RenderSettings (or the defaults when it has none).
struct FrameView {
    engine::Mat4 View{1.0f};
    engine::Mat4 ViewProjection{1.0f};
    engine::Vec3 Eye{0.0f};
    engine::Vec3 Forward{0.0f, 0.0f, 1.0f};

    engine::Vec3 ToSun{0.0f, 1.0f, 0.0f};
    engine::Vec3 SunColor{1.0f};
    engine::Vec3 Ambient{0.0f};
    engine::Vec3 SkyTop{0.0f};
    engine::Vec3 SkyHorizon{0.0f};
    engine::Vec3 SkyGround{0.0f};
    engine::Vec3 SkyColor{0.0f};   // what water reflects at grazing angles
    engine::Vec3 FogColor{0.0f};
    float FogDensity = 0.0f;
    // Fog is 1 - exp2(-FogFactor * d²), the same curve as 1 - exp(-(density * d)²)
    // without a pow and an exp per pixel.
    float FogFactor = 0.0f;
    float SkyFogAmount = 0.0f;     // how far fog covers the sky's horizon band
    engine::Vec2 FarFade{500.0f, 1000.0f};
    float ShadowDistance = 80.0f;
    float Time = 0.0f;             // real seconds, for the water's waves

    // Reads the scene without creating anything: the draw hook must not add
    // objects to it. The sun is the draw list's directional light if it
    // found one, else the sky's.
    static FrameView Of(engine::Runtime& runtime, const engine::Camera& camera, const DrawList& list, int width, int height);
};

} // namespace frontend
