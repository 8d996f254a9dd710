#include "frontend/TextCache.h"

#include "frontend/PlainTexture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>

namespace frontend {

TextCache::~TextCache()
{
    for (auto& [key, e] : labels_)
        glDeleteTextures(1, &e.Texture.Id);
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    if (isTtfOpen_)
        TTF_Quit();
}

bool TextCache::Init(const std::string& regularPath, const std::string& boldPath, std::string* error)
{
    if (!isTtfOpen_) {
        if (TTF_Init() != 0) {
            if (error)
                *error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        isTtfOpen_ = true;
    }
    regular_ = regularPath;
    bold_ = boldPath.empty() ? regularPath : boldPath;
    if (!Font(24, false)) {
        if (error)
            *error = "cannot open the font " + regularPath + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold)
{
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    if (f)
        fonts_[key] = f;
    return f;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align)
{
    if (text.empty() || !isTtfOpen_)
        return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    Key key{text, pixelSize, bold, std::max(wrapWidth, 0), static_cast<int>(align)};
    auto it = labels_.find(key);
    if (it != labels_.end()) {
        it->second.LastUsed = frame_;
        return &it->second.Texture;
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (!font)
        return nullptr;
    TTF_SetFontWrappedAlign(font, align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!s)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return nullptr;
    // Rows may be padded; copy them tight for the upload.
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, &px[static_cast<size_t>(y) * rgba->w * 4]);
    Entry e;
    e.Texture.Width = rgba->w;
    e.Texture.Height = rgba->h;
    e.Texture.Id = PlainTexture::Upload(rgba->w, rgba->h, px.data());
    e.LastUsed = frame_;
    SDL_FreeSurface(rgba);
    return &labels_.emplace(key, e).first->second.Texture;
}

void TextCache::EndFrame(int frames)
{
    ++frame_;
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (frame_ - it->second.LastUsed > frames) {
            glDeleteTextures(1, &it->second.Texture.Id);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
