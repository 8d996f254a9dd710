#include "frontend/FrameTarget.h"

#include "frontend/PlainTexture.h"

#include <algorithm>
#include <cstring>

namespace frontend {

// One depth buffer and the framebuffers it is attached to.
struct FrameTarget::SharedDepth {
    GLuint Renderbuffer = 0;
    int Width = 0;
    int Height = 0;
    std::vector<GLuint> Framebuffers;

    ~SharedDepth() { Drop(); }

    // Attaches the buffer to `fbo`, made at `width` x `height` first (and
    // taken off every framebuffer that held it at another size).
    void AttachTo(GLuint fbo, int width, int height)
    {
        if (Renderbuffer && (width != Width || height != Height)) {
            for (GLuint f : Framebuffers) {
                glBindFramebuffer(GL_FRAMEBUFFER, f);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            }
            Drop();
        }
        if (!Renderbuffer) {
            glGenRenderbuffers(1, &Renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width, height);
            Width = width;
            Height = height;
        }
        if (std::find(Framebuffers.begin(), Framebuffers.end(), fbo) == Framebuffers.end()) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Renderbuffer);
            Framebuffers.push_back(fbo);
        }
    }

    // `fbo` is deleted; the buffer goes with the last framebuffer it had.
    void Forget(GLuint fbo)
    {
        Framebuffers.erase(std::remove(Framebuffers.begin(), Framebuffers.end(), fbo), Framebuffers.end());
        if (Framebuffers.empty())
            Drop();
    }

    void Drop()
    {
        if (Renderbuffer)
            glDeleteRenderbuffers(1, &Renderbuffer);
        Renderbuffer = 0;
        Width = Height = 0;
        Framebuffers.clear();
    }
};

FrameTarget::~FrameTarget() { Free(); }

void FrameTarget::ShareDepthWith(FrameTarget& other)
{
    if (!other.sharedDepth_)
        other.sharedDepth_ = std::make_shared<SharedDepth>();
    sharedDepth_ = other.sharedDepth_;
}

void FrameTarget::Free()
{
    if (fbo_ && sharedDepth_)
        sharedDepth_->Forget(fbo_);
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (color_)
        glDeleteTextures(1, &color_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    if (msFbo_)
        glDeleteFramebuffers(1, &msFbo_);
    if (msColor_)
        glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_)
        glDeleteRenderbuffers(1, &msDepth_);
    fbo_ = color_ = depth_ = 0;
    msFbo_ = msColor_ = msDepth_ = 0;
    madeSamples_ = 1;
    isResolved_ = true;
    width_ = height_ = 0;
}

void FrameTarget::SetSamples(int samples)
{
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
}

namespace {

#ifndef GL_SCALED_RESOLVE_NICEST_EXT
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#endif
constexpr GLenum ScaledResolve = GL_SCALED_RESOLVE_NICEST_EXT;

// Whether the driver resolves a multisampled buffer and scales it in one blit.
bool HasScaledResolve()
{
#if defined(__ANDROID__)
    return false;
#else
    static const bool has = [] {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && std::strcmp(name, "GL_EXT_framebuffer_multisample_blit_scaled") == 0)
                return true;
        }
        return false;
    }();
    return has;
#endif
}

// Colour and depth buffers with `samples` per pixel on a new framebuffer;
// with 0 samples the colour is a texture (so a pass can sample the frame),
// otherwise a renderbuffer. False if the driver will not draw into them.
bool MakeBuffers(int width, int height, int samples, GLuint& fbo, GLuint& color, GLuint& depth, bool withDepth)
{
    if (samples == 0) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        // In the layout the rasteriser's fast path reads, for ViewStretch.
        const PlainTexture::Layout layout = PlainTexture::Colour();
        glTexImage2D(GL_TEXTURE_2D, 0, layout.Internal, width, height, 0, layout.Format, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    }
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (samples == 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

} // namespace

bool FrameTarget::Resize(int width, int height)
{
    if (width == width_ && height == height_ && fbo_ && madeSamples_ == samples_)
        return true;
    Free();
    if (width <= 0 || height <= 0)
        return false;
    // A multisampled target resolves into a colour buffer alone: its depth
    // lives with the samples.
    const bool isMultisampled = samples_ > 1;
    bool ok = MakeBuffers(width, height, 0, fbo_, color_, depth_, !isMultisampled && !sharedDepth_);
    if (ok && isMultisampled) {
        ok = MakeBuffers(width, height, samples_, msFbo_, msColor_, msDepth_, true);
        madeSamples_ = samples_;
    }
    if (!ok) {
        Free();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FrameTarget::Bind() const
{
    if (msFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        isResolved_ = false;
        return;
    }
    if (sharedDepth_ && fbo_)
        sharedDepth_->AttachTo(fbo_, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void FrameTarget::Resolve() const
{
    if (isResolved_ || !msFbo_)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    isResolved_ = true;
}

void FrameTarget::Present(int windowWidth, int windowHeight, bool isFiltered) const
{
    // A frame not resolved yet goes to the window straight from its samples:
    // one pass over the pixels instead of a resolve and then a copy, which on
    // a software rasteriser is most of what multisampling costs. The plain
    // buffer stays unresolved until something reads it.
    const bool isSameSize = windowWidth == width_ && windowHeight == height_;
    if (msFbo_ && !isResolved_ && (isSameSize || HasScaledResolve())) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          isSameSize ? GL_NEAREST : ScaledResolve);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      isFiltered ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::StretchInto(const FrameTarget& other) const
{
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, other.width_, other.height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, other.fbo_);
}

void FrameTarget::CopyFromWindow(int windowWidth, int windowHeight) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, windowWidth, windowHeight, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The copy is the frame now, whatever the samples held.
    isResolved_ = true;
}

void FrameTarget::ClearAsFrames(int frames) const
{
    // A software rasteriser keeps each frame it was handed (the buffers it
    // drew into and sampled, the compiled shaders it ran, the frame's binned
    // commands) until it records a new frame in that frame's place, and it
    // takes the first finished place it finds: places that a burst of frames
    // once filled hold their last frame long after. A frame queued while
    // the one before it is still being drawn takes the next finished place,
    // so a run of clears of this target (some work for the rasteriser each,
    // more on many threads than a one-pixel clear) and then of a one-pixel
    // target lets go of what the earlier frames held.
    FrameTarget pixel;
    if (!pixel.Resize(1, 1))
        return;
    for (int i = 0; i < 2 * frames; ++i) {
        (i < frames ? *this : pixel).Bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> FrameTarget::ReadPixels() const
{
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    if (px.empty())
        return px;
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; pictures start at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &px[static_cast<size_t>(y) * row];
        uint8_t* b = &px[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

} // namespace frontend
