#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// One ground layer of a terrain (grass, road dirt, snow ...).
struct TerrainLayer {
    std::string Name;
    std::shared_ptr<engine::Texture> Texture;
    Vec4 Tint{1.0f};
};

} // namespace engine
