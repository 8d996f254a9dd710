// Feeds the picture header check what a hostile server could send and holds
// it to its promises: a size it reports is positive, and one it accepts is
// inside the limits, complete and of a known format.
#include "platform/picture/PictureHeaderReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::PictureHeader header;
    std::string whyNot;
    if (platform::PictureHeaderReader::Read(bytes, header, whyNot)) {
        if (header.Width <= 0 || header.Height <= 0 || header.Format == platform::PictureFormat::Unknown)
            std::abort();
    } else if (whyNot.empty()) {
        std::abort();
    }
    const platform::PictureLimits limits;
    whyNot.clear();
    if (platform::PictureHeaderReader::Accept(bytes, limits, header, whyNot)) {
        if (header.Width > limits.MaxWidth || header.Height > limits.MaxHeight ||
            int64_t{header.Width} * header.Height > limits.MaxPixels || !header.IsComplete ||
            header.ScanCount > limits.MaxJpegScans)
            std::abort();
    } else if (whyNot.empty()) {
        std::abort();
    }
    return 0;
}
