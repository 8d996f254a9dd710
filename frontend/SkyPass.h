#pragma once
#include "frontend/GlApi.h"
#include "frontend/RenderStats.h"
#include "frontend/ShaderProgram.h"

#include <string>

namespace frontend {

struct FrameView;

// The sky's gradient, sun disc and horizon fog, painted by one triangle that
// covers the screen at the far plane. Drawn after the opaque world so it
// only shades the pixels nothing else covered.
class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    // Leaves its own program current and face culling as it found it.
    void Draw(const FrameView& view, RenderStats& stats);

private:
    ShaderProgram program_;
    // The triangle's corners come from the vertex id; GL still wants a vertex array bound.
    GLuint emptyVao_ = 0;
};

} // namespace frontend
