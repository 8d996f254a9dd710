#include "frontend/EdgeSmoothing.h"

#include "frontend/FrameTarget.h"

namespace frontend {

namespace {

// One triangle over the screen; its texture coordinates run 0 to 1 over the view.
const char* SmoothVertex = R"(
out vec2 vUv;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The four corner reads fall between texels, so each is the mean of a 2x2
// block: four reads see the 4x4 texels around the pixel. Their brightness
// across and down gives the edge's direction; two and then four reads along
// it blend the step away, the wider blend only where it stays within the
// brightness the neighbourhood has (else it would smear across a thin line).
const char* SmoothFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 oColor;
uniform sampler2D uFrame;
uniform vec2 uTexel;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main()
{
    vec3 centre = texture(uFrame, vUv).rgb;
    float nw = Luma(texture(uFrame, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float ne = Luma(texture(uFrame, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float sw = Luma(texture(uFrame, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float se = Luma(texture(uFrame, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float m = Luma(centre);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * uTexel;
    vec3 near = 0.5 * (texture(uFrame, vUv - dir * (1.0 / 6.0)).rgb + texture(uFrame, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 wide = near * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float w = Luma(wide);
    oColor = vec4(w < lo || w > hi ? near : wide, 1.0);
}
)";

} // namespace

bool EdgeSmoothing::Init(std::string* error) { return Build(SmoothVertex, SmoothFragment, error); }

void EdgeSmoothing::Draw(const FrameTarget& view, int width, int height)
{
    std::string error;
    if (!program_.Id() && !Init(&error))
        return;
    program_.Use();
    glUniform2f(program_.Uniform("uTexel"), 1.0f / static_cast<float>(view.Width()), 1.0f / static_cast<float>(view.Height()));
    DrawOver(view, width, height, 3);
}

} // namespace frontend
