#pragma once
#include <cstdint>

namespace platform {

// The largest picture the game decodes. A picture's header states its size,
// and the decoder allocates what the header says, so these are checked on the
// header before any decoding.
struct PictureLimits {
    int MaxWidth = 4096;
    int MaxHeight = 4096;
    // 16 megapixels (64 MiB of RGBA).
    int64_t MaxPixels = int64_t{16} * 1024 * 1024;
    // Well-made progressive JPEGs have about ten scans; thousands of tiny ones
    // only make the decoder spin.
    int MaxJpegScans = 100;
};

} // namespace platform
