/*
 * Turns the bytes of a PNG or JPEG into an engine texture of packed RGBA pixels. The header has to
 * pass the limits before SDL_image sees the data, and the decoded size has to match that header
 * before anything is converted or copied. Every failure returns null with its reason in whyNot.
 */
#include "platform/picture/SdlPictureDecoder.h"

#include "platform/picture/PictureHeaderReader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace platform {

std::shared_ptr<engine::Texture> SdlPictureDecoder::Decode(std::string_view bytes, std::string& whyNot)
{
    PictureHeader header;
    if (!PictureHeaderReader::Accept(bytes, limits_, header, whyNot)) {
        return nullptr;
    }
    // SDL_RWFromConstMem takes its length as an int, so a longer buffer would not survive the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        whyNot = "picture too large";
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* decoded = header.Format == PictureFormat::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(source);
    if (!decoded) {
        whyNot = IMG_GetError();
        return nullptr;
    }
    if (decoded->w != header.Width || decoded->h != header.Height) {
        // The limits were checked on the header's size; refuse anything else.
        SDL_FreeSurface(decoded);
        whyNot = "picture decoded to a size its header did not state";
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->Kind = engine::TextureKind::Pixels;
    texture->Width = rgba->w;
    texture->Height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    texture->Pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
    const bool mustLock = SDL_MUSTLOCK(rgba);
    if (mustLock) {
        SDL_LockSurface(rgba);
    }
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    // A surface may pad its rows, so pitch can exceed rowBytes. Rows are read at pitch steps and
    // written without gaps: with a width of 100, row 2 lands at byte 800.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(texture->Pixels.data() + rowBytes * static_cast<size_t>(y),
                    rows + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes);
    }
    if (mustLock) {
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return texture;
}

} // namespace platform
