#include "frontend/ViewStretch.h"

#include "frontend/FrameTarget.h"

namespace frontend {

namespace {

// Two triangles over the screen (the fast path takes a quad, not one large
// clipped triangle); texture coordinates run 0 to 1 over the view.
const char* StretchVertex = R"(
out vec2 vUv;
void main()
{
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                    vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vec2 p = corners[gl_VertexID];
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* StretchFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 oColor;
uniform sampler2D uFrame;
void main()
{
    oColor = texture(uFrame, vUv);
}
)";

} // namespace

ViewPass::~ViewPass()
{
    if (emptyVao_)
        glDeleteVertexArrays(1, &emptyVao_);
}

bool ViewPass::Build(const char* vertex, const char* fragment, std::string* error)
{
    if (!program_.Build(vertex, fragment, error))
        return false;
    program_.Use();
    glUniform1i(program_.Uniform("uFrame"), 0);
    glUseProgram(0);
    // A pass whose program was freed and is built again keeps its vertex array.
    if (!emptyVao_)
        glGenVertexArrays(1, &emptyVao_);
    return true;
}

void ViewPass::DrawOver(const FrameTarget& view, int width, int height, int vertices)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // A multisampled view resolves here, which binds framebuffers of its own.
    const GLuint frame = view.ColorTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

bool ViewStretch::Init(std::string* error) { return Build(StretchVertex, StretchFragment, error); }

void ViewStretch::Draw(const FrameTarget& view, int width, int height) { DrawOver(view, width, height, 6); }

} // namespace frontend
