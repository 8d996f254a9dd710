/*
 * Decodes an image file into tightly packed RGBA bytes and answers colour questions about them.
 * Mean and Count read through At, which clamps to the edges, so an area reaching off the picture
 * counts edge pixels again. At needs a non-empty picture.
 */
#include "tests/support/Picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace support {

Picture Picture::Load(const std::string& path, std::string* error)
{
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded)
        SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error)
            *error = path + ": " + IMG_GetError();
        return p;
    }
    p.W = rgba->w;
    p.H = rgba->h;
    p.Px.resize(static_cast<size_t>(p.W) * p.H * 4);
    // Copied row by row because a surface's pitch may exceed W * 4 bytes.
    for (int y = 0; y < p.H; ++y)
        std::memcpy(&p.Px[static_cast<size_t>(y) * p.W * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(p.W) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

Rgb Picture::At(int x, int y) const
{
    x = std::clamp(x, 0, W - 1);
    y = std::clamp(y, 0, H - 1);
    // Alpha is skipped; with W = 10, pixel (3, 2) starts at byte 92.
    const uint8_t* p = &Px[(static_cast<size_t>(y) * W + x) * 4];
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

Rgb Picture::Mean(engine::Vec2 centre, int half) const
{
    Rgb sum;
    int n = 0;
    for (int y = -half; y <= half; ++y)
        for (int x = -half; x <= half; ++x) {
            const Rgb c = At(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y);
            sum.R += c.R, sum.G += c.G, sum.B += c.B;
            ++n;
        }
    return {sum.R / n, sum.G / n, sum.B / n};
}

int Picture::Count(const engine::Rect& r, const std::function<bool(Rgb)>& is) const
{
    int n = 0;
    // The far edges are excluded after truncation: X = 10.5 and Width = 4 scan columns 10 to 13.
    for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.Y + r.Height); ++y)
        for (int x = static_cast<int>(r.X); x < static_cast<int>(r.X + r.Width); ++x)
            n += is(At(x, y)) ? 1 : 0;
    return n;
}

} // namespace support
