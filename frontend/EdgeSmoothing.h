#pragma once
#include "frontend/ViewStretch.h"

#include <string>

namespace frontend {

// Smooths the stair steps along edges of a finished 3D view while it is
// stretched onto the window, in the one pass that shows it: each pixel
// finds the direction of the edge it sits on from the brightness of its
// neighbours and blends a few reads along that edge; pixels away from edges
// keep their colour. Far cheaper than multisampling on a software
// rasteriser, which pays for every sample of every pixel drawn.
class EdgeSmoothing : public ViewPass {
public:
    // Needs a current GL context.
    bool Init(std::string* error);
    // Deletes the program (and the driver's variants of it) at a level that
    // does not smooth; Draw builds it again when a level does.
    void Free() { program_.Free(); }
    // Draws `view` smoothed (and filtered to size) over the framebuffer bound
    // now, `width` x `height`: in place of view.Present(width, height, true)
    // with the window's framebuffer bound, or of view.StretchInto(target)
    // with target bound. Leaves depth writes on and no program current.
    void Draw(const FrameTarget& view, int width, int height);
};

} // namespace frontend
