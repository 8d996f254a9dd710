/*
 * Paints the sky by turning each pixel back into a world-space view ray and colouring it by the
 * ray's height and its angle to the sun. Init builds the program and an empty vertex array, and
 * must succeed before Draw. Draw uploads the frame's camera, colours and fog, then issues a single
 * triangle that tests against depth but never writes it.
 */
#include "frontend/SkyPass.h"

#include "frontend/FrameView.h"

#include <glm/gtc/type_ptr.hpp>

namespace frontend {

namespace {

// One triangle that covers the screen; the view ray is rebuilt per pixel.
const char* SkyVertex = R"(
out vec2 vNdc;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sun term is a cosine only if uToSun has unit length. Fog is full at the horizon, half at a
// ray height of 0.125 and gone from 0.25, above and below alike.
const char* SkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 oColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform float uFogAmount;
void main()
{
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uHorizon, uTop, pow(dir.y, 0.6));
    else
        c = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -dir.y));
    float s = max(dot(dir, uToSun), 0.0);
    // The disc is a smoothstep over the last third of a degree, which looks
    // like the pow(s, 900) it replaces at a fraction of its cost; the glow
    // around it is s^12 by squaring.
    float s4 = s * s;
    s4 *= s4;
    float disc = smoothstep(0.9967, 1.0005, s);
    c += uSunColor * (disc * 2.0 + s4 * s4 * s4 * 0.15);
    // Fog thickens towards the horizon so the far edge of the world melts into it.
    float band = 1.0 - smoothstep(0.0, 0.25, abs(dir.y));
    c = mix(c, uFogColor, band * uFogAmount);
    oColor = vec4(c, 1.0);
}
)";

} // namespace

// GL ignores the name 0, so a pass whose Init failed has nothing to delete.
SkyPass::~SkyPass() { glDeleteVertexArrays(1, &emptyVao_); }

bool SkyPass::Init(std::string* error)
{
    if (!program_.Build(SkyVertex, SkyFragment, error))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

// The triangle lies at depth 1.0 and no depth function is set here, so with depth testing on, the
// caller's must accept equal depths for the sky to show over cleared pixels.
void SkyPass::Draw(const FrameView& view, RenderStats& stats)
{
    program_.Use();
    const engine::Mat4 inverseViewProjection = glm::inverse(view.ViewProjection);
    glUniformMatrix4fv(program_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glUniform3fv(program_.Uniform("uEye"), 1, glm::value_ptr(view.Eye));
    glUniform3fv(program_.Uniform("uTop"), 1, glm::value_ptr(view.SkyTop));
    glUniform3fv(program_.Uniform("uHorizon"), 1, glm::value_ptr(view.SkyHorizon));
    glUniform3fv(program_.Uniform("uGround"), 1, glm::value_ptr(view.SkyGround));
    glUniform3fv(program_.Uniform("uToSun"), 1, glm::value_ptr(view.ToSun));
    glUniform3fv(program_.Uniform("uSunColor"), 1, glm::value_ptr(view.SunColor));
    glUniform3fv(program_.Uniform("uFogColor"), 1, glm::value_ptr(view.FogColor));
    glUniform1f(program_.Uniform("uFogAmount"), view.SkyFogAmount);
    glBindVertexArray(emptyVao_);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Vertex ids 0, 1 and 2 become the corners (-1, -1), (3, -1) and (-1, 3), which enclose the
    // whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes are switched on whatever they were before, unlike culling, which is restored.
    glDepthMask(GL_TRUE);
    if (cull)
        glEnable(GL_CULL_FACE);
    ++stats.DrawCalls;
}

} // namespace frontend
