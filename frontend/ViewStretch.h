#pragma once
#include "frontend/GlApi.h"
#include "frontend/ShaderProgram.h"

#include <string>

namespace frontend {

class FrameTarget;

// Shows a finished 3D view over the framebuffer bound now, filtered to its
// size: a screen-sized quad that only samples the view. A frame target's
// colour is in PlainTexture's layout, so on a software rasteriser this is
// the fast path (about 2 ms of CPU for a 1280x720 window against 7 for a
// filtered blit, which runs a general shader).
class ViewStretch {
public:
    ViewStretch() = default;
    ~ViewStretch();
    ViewStretch(const ViewStretch&) = delete;
    ViewStretch& operator=(const ViewStretch&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    // Draws `view` over the bound framebuffer, `width` x `height`, in place
    // of view.Present(width, height, true) with the window's framebuffer
    // bound or of view.StretchInto(target) with target bound. Leaves depth
    // writes on and no program current.
    void Draw(const FrameTarget& view, int width, int height);

private:
    ShaderProgram program_;
    // The quad's corners come from the vertex id; GL still wants a vertex array bound.
    GLuint emptyVao_ = 0;
};

} // namespace frontend
