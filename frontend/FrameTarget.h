#pragma once
#include "frontend/GlApi.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace frontend {

// The framebuffer a frame is drawn into before it is copied to the window.
// Keeping the finished frame here means a screenshot can be read back at
// any time, not only before the buffers are swapped.
//
// With more than one sample per pixel the frame is drawn into multisampled
// colour and depth buffers and resolved into a plain colour buffer, which is
// what Present, StretchInto and ReadPixels read. Bind marks the frame as
// drawn to; those reads resolve it first if Resolve has not been called
// since, so a caller may resolve where it suits (a software rasteriser
// waits for a frame's drawing when it is resolved) or leave it to them.
class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size (or the sample count) changes.
    bool Resize(int width, int height);
    // Draws with one depth buffer together with `other` (and whatever
    // shares it already) from the next Resize on, instead of a buffer of its
    // own: targets drawn into one after the other need only one between
    // them, since a view's depth serves while it is drawn and never after.
    // Bind attaches it, made again at the target's size when that differs.
    // Without multisampling only (a multisampled target keeps its own).
    void ShareDepthWith(FrameTarget& other);
    // Samples per pixel from the next Resize on: 1 (the default) draws
    // straight into the plain buffer. Clamped to what the driver offers.
    void SetSamples(int samples);
    // The samples asked for; the buffers have them once Resize has made them.
    int Samples() const { return samples_; }
    bool IsMultisampled() const { return msFbo_ != 0; }
    bool IsReady() const { return fbo_ != 0; }
    // Binds the buffers drawing goes into (the multisampled ones if any).
    void Bind() const;
    // Averages the samples drawn since Bind into the plain colour buffer.
    // Nothing to do without multisampling or when already resolved. Leaves
    // no framebuffer bound.
    void Resolve() const;
    // Copies the frame over the whole of the window's framebuffer (filtered
    // when asked, for a frame drawn below window size) and leaves the
    // window's framebuffer bound.
    void Present(int windowWidth, int windowHeight, bool isFiltered = false) const;
    // Stretches the frame over the whole of another target, filtered, and
    // leaves that target bound: a scene drawn below window size is scaled up
    // under the interface this way. `other` must not be multisampled.
    void StretchInto(const FrameTarget& other) const;
    // Copies the window's framebuffer (same size) into this target (into
    // its resolved buffer when multisampled).
    void CopyFromWindow(int windowWidth, int windowHeight) const;
    // Clears the target `frames` times and then a one-pixel target as often,
    // each cleared frame flushed to the driver on its own (see the
    // definition), and leaves no framebuffer bound.
    void ClearAsFrames(int frames) const;
    // RGBA8 rows, top row first.
    std::vector<uint8_t> ReadPixels() const;
    // The frame's colour as a texture (resolved first when multisampled), for
    // a pass that samples it, such as EdgeSmoothing; 0 before Resize.
    GLuint ColorTexture() const
    {
        Resolve();
        return color_;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    struct SharedDepth;
    void Free();
    // The plain buffers (the colour a texture): drawn into without
    // multisampling, resolved into with it.
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    // The multisampled buffers, when samples_ > 1.
    GLuint msFbo_ = 0;
    GLuint msColor_ = 0;
    GLuint msDepth_ = 0;
    // The depth buffer shared with other targets, if any (see ShareDepthWith).
    std::shared_ptr<SharedDepth> sharedDepth_;
    int samples_ = 1;
    int madeSamples_ = 1;
    mutable bool isResolved_ = true;
    int width_ = 0;
    int height_ = 0;
};

} // namespace frontend
