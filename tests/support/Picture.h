#pragma once
#include "engine/MathTypes.h"
#include "engine/ui/Rect.h"
#include "tests/support/Rgb.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace support {

// A screenshot as the GL tests check it: RGBA rows from the top, read either
// from a saved PNG (so the file on disk is what gets checked) or straight
// from the window's last frame. Reads one pixel, the mean of a small square,
// or how many pixels of a rectangle fall in a colour class.
class Picture {
public:
    int W = 0, H = 0;
    std::vector<uint8_t> Px;

    // The PNG at `path`; an empty picture, with the reason in `error`, if it cannot be read.
    static Picture Load(const std::string& path, std::string* error = nullptr);

    bool IsEmpty() const { return W <= 0 || H <= 0; }
    // A point off the picture reads its nearest edge pixel.
    Rgb At(int x, int y) const;
    Rgb At(engine::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // The mean of a square of 2 * half + 1 pixels a side, so texture grain
    // does not decide a check.
    Rgb Mean(engine::Vec2 centre, int half = 4) const;
    // The pixels of `r` for which `is` holds.
    int Count(const engine::Rect& r, const std::function<bool(Rgb)>& is) const;
};

} // namespace support
