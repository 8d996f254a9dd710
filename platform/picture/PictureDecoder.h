#pragma once
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Turns the bytes of a downloaded picture into pixels.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // A texture of kind Pixels (RGBA8, rows top first), or null with `whyNot`
    // set when the bytes are not a picture the game takes.
    virtual std::shared_ptr<engine::Texture> Decode(std::string_view bytes, std::string& whyNot) = 0;
};

} // namespace platform
