#pragma once
#include "frontend/GlApi.h"
#include "frontend/ShaderProgram.h"

#include <string>

namespace frontend {

class FrameTarget;

// What the passes that put a finished 3D view on the screen share: one
// program, whose vertex shader makes its corners from the vertex id (GL
// still wants a vertex array bound, an empty one), drawn over the bound
// framebuffer with the view's colour on texture unit 0.
class ViewPass {
public:
    ViewPass() = default;
    ~ViewPass();
    ViewPass(const ViewPass&) = delete;
    ViewPass& operator=(const ViewPass&) = delete;

protected:
    // Needs a current GL context. The fragment shader reads the view as `uFrame`.
    bool Build(const char* vertex, const char* fragment, std::string* error);
    // `vertices` vertices over the bound framebuffer, `width` x `height`: no
    // depth test, culling or blending. Leaves depth writes on and no program
    // current. The program's own uniforms are set by then.
    void DrawOver(const FrameTarget& view, int width, int height, int vertices);

    ShaderProgram program_;
    GLuint emptyVao_ = 0;
};

// Shows a finished 3D view over the framebuffer bound now, filtered to its
// size: a screen-sized quad that only samples the view. A frame target's
// colour is in PlainTexture's layout, so on a software rasteriser this is
// the fast path (about 2 ms of CPU for a 1280x720 window against 7 for a
// filtered blit, which runs a general shader).
class ViewStretch : public ViewPass {
public:
    bool Init(std::string* error);
    // Draws `view` over the bound framebuffer, `width` x `height`, in place
    // of view.Present(width, height, true) with the window's framebuffer
    // bound or of view.StretchInto(target) with target bound. Leaves depth
    // writes on and no program current.
    void Draw(const FrameTarget& view, int width, int height);
};

} // namespace frontend
