#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"
#include "engine/render/Sky.h"

#include <memory>

namespace engine {

class Runtime;

// The scene's dressing: sky, ambient light, fog and shadow distance.
class RenderSettings : public Component {
public:
    std::shared_ptr<engine::Sky> SkyMaterial = std::make_shared<engine::Sky>();
    float ShadowDistance = 80.0f;
    Vec4 AmbientColor{0.45f, 0.47f, 0.52f, 1.0f};
    bool IsFogEnabled = false;
    Vec4 FogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float FogDensity = 0.0f;

    void SetSkyMaterial(std::shared_ptr<engine::Sky> sky) { SkyMaterial = std::move(sky); }

    // The first active RenderSettings of the loaded scenes; if there is none,
    // one is made on a new root object "RenderSettings" of the current scene.
    static RenderSettings& Of(Runtime& runtime);
};

} // namespace engine
