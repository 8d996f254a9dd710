#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// How a surface looks. Shared between renderers, so changing one (the game
// swaps MainTexture for a bus skin) changes every object that uses it.
class Material {
public:
    std::string Name;
    Vec4 Color{1.0f};
    std::shared_ptr<engine::Texture> MainTexture;
    Vec3 Emissive{0.0f};
    bool IsTransparent = false;
    // Drawn without lighting or fog (sky domes, lamps).
    bool IsUnlitSky = false;

    static std::shared_ptr<Material> Make(const std::string& name, const Vec4& color,
                                          std::shared_ptr<engine::Texture> texture = nullptr);
};

} // namespace engine
