#pragma once
#include "engine/MathTypes.h"

#include <memory>
#include <string>

namespace engine {

// The sky the front end paints behind everything, and the light and fog that
// go with it. Used as "the sky material" of a scene (RenderSettings).
class Sky {
public:
    std::string Name = "Day";
    Vec4 TopColor{0.30f, 0.55f, 0.90f, 1.0f};
    Vec4 HorizonColor{0.75f, 0.85f, 0.95f, 1.0f};
    Vec4 GroundColor{0.40f, 0.40f, 0.38f, 1.0f};
    // The direction the sunlight travels (from the sun towards the ground).
    Vec3 SunDirection{-0.4f, -0.8f, 0.45f};
    Vec4 SunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float SunIntensity = 1.0f;
    Vec4 FogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float FogDensity = 0.0f;

    static std::shared_ptr<Sky> Make(const std::string& name) { auto s = std::make_shared<Sky>(); s->Name = name; return s; }
};

} // namespace engine
