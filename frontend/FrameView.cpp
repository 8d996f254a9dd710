/*
 * Builds one frame's shared values from the camera, the draw list and the scene's settings. The
 * draw list's sun wins over the sky's, and enabled fog settings win over the sky's fog. Built-in
 * defaults stand in for missing settings or a missing sky.
 */
#include "frontend/FrameView.h"

#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "frontend/DrawList.h"

#include <algorithm>
#include <cmath>

namespace frontend {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

FrameView FrameView::Of(engine::Runtime& runtime, const engine::Camera& camera, const DrawList& list, int width, int height)
{
    const engine::RenderSettings* settings = runtime.FindFirst<engine::RenderSettings>();
    const engine::Sky defaultSky;
    const engine::Sky& sky = settings && settings->SkyMaterial ? *settings->SkyMaterial : defaultSky;
    FrameView f;
    f.View = camera.ViewMatrix();
    f.ViewProjection = camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * f.View;
    f.Eye = camera.GetTransform().Position();
    f.Forward = camera.GetTransform().Forward();

    Vec3 sunTravel = list.HasSunLight() ? list.SunLightDirection() : sky.SunDirection;
    // A direction too short to normalise could give NaNs, so it becomes straight down and ToSun
    // points up.
    if (glm::length(sunTravel) < 1e-4f)
        sunTravel = Vec3(0, -1, 0);
    f.ToSun = -glm::normalize(sunTravel);
    f.SunColor = list.HasSunLight() ? Vec3(list.SunLightColor()) : Vec3(sky.SunColor) * sky.SunIntensity;
    f.Ambient = Vec3(settings ? settings->AmbientColor : Vec4(0.45f, 0.47f, 0.52f, 1.0f));
    f.SkyTop = Vec3(sky.TopColor);
    f.SkyHorizon = Vec3(sky.HorizonColor);
    f.SkyGround = Vec3(sky.GroundColor);
    f.SkyColor = glm::mix(f.SkyHorizon, f.SkyTop, 0.4f);

    f.FogColor = Vec3(sky.HorizonColor);
    if (settings && settings->IsFogEnabled) {
        f.FogColor = Vec3(settings->FogColor);
        f.FogDensity = settings->FogDensity;
    } else if (sky.FogDensity > 0.0f) {
        f.FogColor = Vec3(sky.FogColor);
        f.FogDensity = sky.FogDensity;
    }
    // The constant is 1/ln 2, which turns exp into exp2: density 0.01 at distance 100 gives
    // exp2(-1.4427), or exp(-1).
    f.FogFactor = f.FogDensity * f.FogDensity * 1.4426950409f;
    // Starts near 0.5 for the thinnest fog and reaches 1 at density 0.01; 0.002 gives 0.6.
    f.SkyFogAmount = f.FogDensity > 0.0f ? std::min(1.0f, 0.5f + f.FogDensity * 50.0f) : 0.0f;
    // Even without fog the far plane fades into the horizon, so the world has no visible edge.
    f.FarFade = Vec2(camera.Far * 0.55f, camera.Far * 0.95f);
    f.ShadowDistance = settings ? settings->ShadowDistance : 80.0f;
    // Wrapped in double before narrowing, so the float keeps fine steps however long the game
    // runs.
    f.Time = static_cast<float>(std::fmod(runtime.Clock().RealTime(), 3600.0));
    return f;
}

} // namespace frontend
