/*
 * Builds recipe textures and checks that a pixel buffer has the size its texture's dimensions call
 * for.
 */
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Texture> Texture::Make(const std::string& name, TextureKind kind, const Vec4& primary,
                                       const Vec4& secondary, float scale)
{
    auto t = std::make_shared<Texture>();
    t->Name = name;
    t->Kind = kind;
    t->PrimaryColor = primary;
    t->SecondaryColor = secondary;
    t->Scale = scale;
    return t;
}

bool Texture::HasValidPixels() const
{
    // Widening before multiplying avoids int overflow; 2 x 2 pixels need 16 bytes.
    return Width > 0 && Height > 0 && Pixels.size() == static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4u;
}

} // namespace engine
