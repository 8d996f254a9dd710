/*
 * Builds a shared material from a name, colour and optional texture, leaving the other fields at
 * their defaults.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Make(const std::string& name, const Vec4& color, std::shared_ptr<Texture> texture)
{
    auto m = std::make_shared<Material>();
    m->Name = name;
    m->Color = color;
    m->MainTexture = std::move(texture);
    return m;
}

} // namespace engine
