#pragma once
#include "platform/picture/PictureHeader.h"
#include "platform/picture/PictureLimits.h"

#include <string>
#include <string_view>

namespace platform {

// Reads the size of a PNG (its IHDR chunk) or a JPEG (its first SOF marker)
// and walks the file's chunks or markers to its end marker, all without
// decoding a pixel, so a hostile picture is refused before a decoder sees it.
class PictureHeaderReader {
public:
    // True when the bytes start like a PNG or JPEG and a size was found;
    // otherwise `whyNot` says what is wrong.
    static bool Read(std::string_view bytes, PictureHeader& header, std::string& whyNot);
    // Read() and then the limits: size, area, completeness and scans.
    static bool Accept(std::string_view bytes, const PictureLimits& limits, PictureHeader& header, std::string& whyNot);
};

} // namespace platform
