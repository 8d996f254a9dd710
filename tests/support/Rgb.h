#pragma once
#include <algorithm>
#include <ostream>

namespace support {

// One pixel of a screenshot, each channel 0..255. Float channels so a mean
// of several pixels and a check against a colour of the game read alike.
struct Rgb {
    float R = 0, G = 0, B = 0;

    float Max() const { return std::max({R, G, B}); }
    float Min() const { return std::min({R, G, B}); }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c);

} // namespace support
