#include "frontend/ParticlePass.h"

#include "engine/anim/ParticleEmitter.h"
#include "frontend/FrameView.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace frontend {

using engine::Vec3;

namespace {

// Camera-facing quads, one instance per particle, corners from the vertex id.
const char* ParticleVertex = R"(
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
out vec3 vWorld;
void main()
{
    int id = gl_VertexID;
    vec2 corner = vec2((id == 1 || id == 2 || id == 4) ? 1.0 : -1.0, (id == 2 || id == 4 || id == 5) ? 1.0 : -1.0);
    vec3 world = aCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * aCentreSize.w * 0.5;
    vColor = aColor;
    vCorner = corner;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* ParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
in vec3 vWorld;
layout(location = 0) out vec4 oColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogFactor;
uniform vec2 uFarFade;
void main()
{
    float r = dot(vCorner, vCorner);
    if (r > 1.0)
        discard;
    float dist = length(uEye - vWorld);
    float f = max(1.0 - exp2(-uFogFactor * dist * dist), smoothstep(uFarFade.x, uFarFade.y, dist));
    oColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a * (1.0 - r * r));
}
)";

// Per particle: centre and size, then colour.
constexpr int FloatsPerParticle = 8;

} // namespace

ParticlePass::~ParticlePass()
{
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

bool ParticlePass::Init(std::string* error)
{
    if (!program_.Build(ParticleVertex, ParticleFragment, error))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, FloatsPerParticle * sizeof(float),
                              reinterpret_cast<const void*>(a * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return true;
}

void ParticlePass::Draw(const std::vector<const engine::ParticleEmitter*>& emitters, const FrameView& view, RenderStats& stats)
{
    program_.Use();
    glUniform3fv(program_.Uniform("uEye"), 1, glm::value_ptr(view.Eye));
    glUniform3fv(program_.Uniform("uFogColor"), 1, glm::value_ptr(view.FogColor));
    glUniform1f(program_.Uniform("uFogFactor"), view.FogFactor);
    glUniform2fv(program_.Uniform("uFarFade"), 1, glm::value_ptr(view.FarFade));

    data_.clear();
    for (const engine::ParticleEmitter* e : emitters)
        for (const engine::Particle& p : e->Particles())
            data_.insert(data_.end(),
                         {p.Position.x, p.Position.y, p.Position.z, p.Size, p.Color.r, p.Color.g, p.Color.b, p.Color.a});
    const GLsizei count = static_cast<GLsizei>(data_.size() / FloatsPerParticle);
    stats.Particles = count;
    if (count == 0) {
        if (hasDrawn_)
            return;
        // The first 3D frame draws one particle of size 0 (no pixels) when
        // there are none yet: the driver builds this pass's shader variants
        // with the scene's others, on its first frame, rather than when the
        // first particle appears some frames into play, whose compiles would
        // bring the compiler's pages back on top of a fuller memory.
        data_.assign(FloatsPerParticle, 0.0f);
    }
    hasDrawn_ = true;
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.ViewProjection));
    // The camera's right and up in the world are the first two rows of the view.
    const engine::Mat4& v = view.View;
    const Vec3 right(v[0][0], v[1][0], v[2][0]);
    const Vec3 up(v[0][1], v[1][1], v[2][1]);
    glUniform3fv(program_.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(program_.Uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, std::max<GLsizei>(count, 1));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (count > 0)
        ++stats.DrawCalls;
}

} // namespace frontend
