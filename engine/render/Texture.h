#pragma once
#include "engine/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureKind { SolidColour, Checker, Asphalt, Grass, Snow, Dirt, Brick, Windows, Water, Pixels };

// A picture for surfaces. Most are a recipe that the front end paints at
// start-up (a kind, two colours and a repeat scale); a texture of kind Pixels
// carries its own RGBA8 pixels instead (Width x Height x 4 bytes, rows top first).
class Texture {
public:
    std::string Name;
    TextureKind Kind = TextureKind::SolidColour;
    Vec4 PrimaryColor{1.0f};
    Vec4 SecondaryColor{0.5f, 0.5f, 0.5f, 1.0f};
    // How many times the pattern repeats per metre (or per UV unit).
    float Scale = 1.0f;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    static std::shared_ptr<Texture> Make(const std::string& name, TextureKind kind, const Vec4& primary,
                                         const Vec4& secondary = Vec4(0.5f, 0.5f, 0.5f, 1.0f), float scale = 1.0f);
    // False if the pixel buffer does not match Width x Height x 4.
    bool HasValidPixels() const;
};

} // namespace engine
