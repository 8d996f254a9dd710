#pragma once
#include "frontend/GlApi.h"

#include <cstdint>
#include <vector>

namespace frontend {

// The framebuffer a frame is drawn into before it is copied to the window.
// Keeping the finished frame here means a screenshot can be read back at
// any time, not only before the buffers are swapped.
class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size changes.
    bool Resize(int width, int height);
    bool IsReady() const { return fbo_ != 0; }
    void Bind() const;
    // Copies the frame over the whole of the window's framebuffer (filtered
    // when asked, for a frame drawn below window size) and leaves the
    // window's framebuffer bound.
    void Present(int windowWidth, int windowHeight, bool isFiltered = false) const;
    // Stretches the frame over the whole of another target, filtered, and
    // leaves that target bound: a scene drawn below window size is scaled up
    // under the interface this way.
    void StretchInto(const FrameTarget& other) const;
    // Copies the window's framebuffer (same size) into this target.
    void CopyFromWindow(int windowWidth, int windowHeight) const;
    // RGBA8 rows, top row first.
    std::vector<uint8_t> ReadPixels() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Free();
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace frontend
