#pragma once

namespace platform {

enum class PictureFormat { Unknown, Png, Jpeg };

// What the first bytes of a picture say about it, read without decoding it.
struct PictureHeader {
    PictureFormat Format = PictureFormat::Unknown;
    int Width = 0;
    int Height = 0;
    // The data runs to its end marker (PNG's IEND chunk, JPEG's EOI marker).
    // A decoder would fill a cut-off picture with grey and call it a success.
    bool IsComplete = false;
    // JPEG only: the scans of a progressive picture; each costs a pass over
    // the whole picture.
    int ScanCount = 0;
};

} // namespace platform
