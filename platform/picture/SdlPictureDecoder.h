#pragma once
#include "platform/picture/PictureDecoder.h"
#include "platform/picture/PictureLimits.h"

namespace platform {

// PNG and JPEG through SDL2_image on the system's libpng and libjpeg. The
// header is checked against the limits first, and only the decoder of the
// format the header names is called, never a guess over every format SDL2_image
// knows. Needs no window, video driver or SDL_Init, so it works headless.
class SdlPictureDecoder : public PictureDecoder {
public:
    explicit SdlPictureDecoder(PictureLimits limits = {}) : limits_(limits) {}

    std::shared_ptr<engine::Texture> Decode(std::string_view bytes, std::string& whyNot) override;

private:
    PictureLimits limits_;
};

} // namespace platform
