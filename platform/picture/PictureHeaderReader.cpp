#include "platform/picture/PictureHeaderReader.h"

#include <cstdint>

namespace platform {

namespace {

uint32_t ReadBigEndian32(std::string_view bytes, size_t at)
{
    return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) | (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(bytes[at + 3])};
}

uint32_t ReadBigEndian16(std::string_view bytes, size_t at)
{
    return (uint32_t{static_cast<uint8_t>(bytes[at])} << 8) | uint32_t{static_cast<uint8_t>(bytes[at + 1])};
}

uint8_t ByteAt(std::string_view bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]);
}

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
// PNG keeps every length and size below 2^31.
constexpr uint32_t PngMaxValue = 0x7fffffffu;

bool ReadPng(std::string_view bytes, PictureHeader& header, std::string& whyNot)
{
    header.Format = PictureFormat::Png;
    // Signature, then IHDR must come first: length 13, type, width, height.
    if (bytes.size() < 8 + 8 + 8 || ReadBigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") {
        whyNot = "PNG without an IHDR chunk";
        return false;
    }
    const uint32_t width = ReadBigEndian32(bytes, 16);
    const uint32_t height = ReadBigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > PngMaxValue || height > PngMaxValue) {
        whyNot = "PNG with an impossible size";
        return false;
    }
    header.Width = static_cast<int>(width);
    header.Height = static_cast<int>(height);
    // Each chunk is length, type, data and CRC; the last one is IEND.
    size_t at = 8;
    while (bytes.size() - at >= 12) {
        const uint32_t length = ReadBigEndian32(bytes, at);
        if (length > PngMaxValue) {
            break;
        }
        const std::string_view type = bytes.substr(at + 4, 4);
        const size_t chunkSize = size_t{length} + 12;
        if (chunkSize > bytes.size() - at) {
            break;
        }
        if (type == "IEND") {
            header.IsComplete = true;
            break;
        }
        at += chunkSize;
    }
    return true;
}

bool IsStartOfFrame(uint8_t marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool IsStandalone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

// From just after a scan's header to the marker that ends its entropy-coded
// data. Inside the data a 0xFF byte is followed by 0x00 (a stuffed byte) or a
// restart marker, so the first other marker ends it.
size_t SkipEntropyCodedData(std::string_view bytes, size_t at)
{
    while (at < bytes.size()) {
        if (ByteAt(bytes, at) != 0xff) {
            ++at;
            continue;
        }
        if (at + 1 >= bytes.size()) {
            return bytes.size();
        }
        const uint8_t next = ByteAt(bytes, at + 1);
        if (next == 0x00 || (next >= 0xd0 && next <= 0xd7)) {
            at += 2;
        } else if (next == 0xff) {
            ++at; // fill byte before a marker
        } else {
            return at;
        }
    }
    return at;
}

bool ReadJpeg(std::string_view bytes, PictureHeader& header, std::string& whyNot)
{
    header.Format = PictureFormat::Jpeg;
    bool hasSize = false;
    size_t at = 2;
    while (at < bytes.size()) {
        if (ByteAt(bytes, at) != 0xff) {
            break; // not a marker where one must be: the data is damaged
        }
        while (at < bytes.size() && ByteAt(bytes, at) == 0xff) {
            ++at;
        }
        if (at >= bytes.size()) {
            break;
        }
        const uint8_t marker = ByteAt(bytes, at++);
        if (marker == 0xd9) {
            header.IsComplete = hasSize;
            break;
        }
        if (IsStandalone(marker)) {
            continue;
        }
        if (marker == 0x00 || marker == 0xd8 || bytes.size() - at < 2) {
            break;
        }
        const size_t length = ReadBigEndian16(bytes, at);
        if (length < 2 || length > bytes.size() - at) {
            break;
        }
        if (IsStartOfFrame(marker) && !hasSize) {
            // Precision, then height and width.
            if (length < 8) {
                break;
            }
            header.Height = static_cast<int>(ReadBigEndian16(bytes, at + 3));
            header.Width = static_cast<int>(ReadBigEndian16(bytes, at + 5));
            hasSize = true;
        }
        at += length;
        if (marker == 0xda) {
            ++header.ScanCount;
            at = SkipEntropyCodedData(bytes, at);
        }
    }
    if (!hasSize) {
        whyNot = "JPEG without a frame header";
        return false;
    }
    if (header.Width == 0 || header.Height == 0) {
        // A height of 0 would be given later in the data; no camera or editor writes that.
        whyNot = "JPEG with an impossible size";
        return false;
    }
    return true;
}

} // namespace

bool PictureHeaderReader::Read(std::string_view bytes, PictureHeader& header, std::string& whyNot)
{
    header = PictureHeader{};
    if (bytes.substr(0, PngSignature.size()) == PngSignature) {
        return ReadPng(bytes, header, whyNot);
    }
    if (bytes.size() >= 3 && ByteAt(bytes, 0) == 0xff && ByteAt(bytes, 1) == 0xd8 && ByteAt(bytes, 2) == 0xff) {
        return ReadJpeg(bytes, header, whyNot);
    }
    whyNot = "not a PNG or JPEG picture";
    return false;
}

bool PictureHeaderReader::Accept(std::string_view bytes, const PictureLimits& limits, PictureHeader& header,
                                 std::string& whyNot)
{
    if (!Read(bytes, header, whyNot)) {
        return false;
    }
    if (header.Width > limits.MaxWidth || header.Height > limits.MaxHeight ||
        int64_t{header.Width} * header.Height > limits.MaxPixels) {
        whyNot = "picture of " + std::to_string(header.Width) + "x" + std::to_string(header.Height) +
                 " is over the size limit";
        return false;
    }
    if (!header.IsComplete) {
        whyNot = "picture data is cut short";
        return false;
    }
    if (header.Format == PictureFormat::Jpeg && header.ScanCount > limits.MaxJpegScans) {
        whyNot = "JPEG with " + std::to_string(header.ScanCount) + " scans";
        return false;
    }
    return true;
}

} // namespace platform
