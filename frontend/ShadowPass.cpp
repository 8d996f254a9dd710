#include "frontend/ShadowPass.h"

#include "frontend/DrawList.h"
#include "frontend/FrameView.h"
#include "frontend/Frustum.h"
#include "frontend/InstanceBatcher.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace frontend {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

const char* DepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Depth only: no colour is written, so the rasteriser has nothing to shade.
const char* DepthFragment = R"(
void main() {}
)";

} // namespace

ShadowPass::~ShadowPass()
{
    for (Map& m : maps_)
        FreeMap(m);
}

void ShadowPass::FreeMap(Map& m)
{
    if (m.Fbo)
        glDeleteFramebuffers(1, &m.Fbo);
    if (m.Texture)
        glDeleteTextures(1, &m.Texture);
    m = Map{};
}

bool ShadowPass::SetMapSize(int size, std::string* error)
{
    if (size == size_)
        return true;
    size_ = size;
    for (Map& m : maps_) {
        FreeMap(m);
        if (!MakeMap(m, size_, error))
            return false;
    }
    return true;
}

bool ShadowPass::Init(std::string* error)
{
    if (!depth_.Build(DepthVertex, DepthFragment, error))
        return false;
    for (Map& m : maps_)
        if (!MakeMap(m, size_, error))
            return false;
    return true;
}

bool ShadowPass::MakeMap(Map& m, int size, std::string* error)
{
    glGenTextures(1, &m.Texture);
    glBindTexture(GL_TEXTURE_2D, m.Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled with a comparison, so the shader gets the lit fraction filtered over four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.Texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete && error)
        *error = "the shadow map framebuffer is incomplete";
    return complete;
}

Mat4 ShadowPass::FitBox(const Vec3& toSun, const Vec3& eye, const Vec3& forward, float distance, int size)
{
    // The box covers the ground in front of the camera out to the shadow
    // distance; its centre is snapped to whole shadow texels so the edges of
    // shadows do not crawl as the bus drives.
    const float radius = distance * 0.6f;
    Vec3 centre = eye + forward * (distance * 0.4f);
    const Vec3 up = std::abs(toSun.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(Vec3(0.0f), -toSun, up);
    const float texel = 2.0f * radius / static_cast<float>(size);
    Vec3 ls = Vec3(lightView * Vec4(centre, 1.0f));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = Vec3(glm::inverse(lightView) * Vec4(ls, 1.0f));
    const float depthReach = radius * 4.0f;
    lightView = glm::lookAt(centre + toSun * depthReach * 0.5f, centre, up);
    const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthReach);
    return lightProj * lightView;
}

void ShadowPass::Prepare(const DrawList& list, InstanceBatcher& batcher, const FrameView& view, bool isContinuing,
                         int64_t frame)
{
    batches_.clear();
    drawing_ = -1;
    used_ = -1;
    hasSun_ = view.ShadowDistance > 0.0f && view.ToSun.y > 0.02f;
    if (!hasSun_) {
        // Neither map may serve once the sun has been gone for a frame.
        for (Map& m : maps_)
            m.Frame = -1;
        return;
    }
    // The newest map serves if it was drawn one or two frames ago around
    // nearly the same place (its box reaches well past what this frame sees).
    const int newest = maps_[0].Frame >= maps_[1].Frame ? 0 : 1;
    const Map& last = maps_[static_cast<size_t>(newest)];
    const int64_t age = frame - last.Frame;
    const bool isLastUsable = isContinuing && last.Frame >= 0 && age >= 1 && age <= 2 &&
                              glm::length(last.Eye - view.Eye) < view.ShadowDistance * 0.05f;
    if (isLastUsable)
        used_ = newest;
    // Drawn last frame: nothing new is needed until the next one.
    if (isLastUsable && age == 1)
        return;
    drawing_ = 1 - newest;
    if (!isLastUsable)
        used_ = drawing_;
    Map& map = maps_[static_cast<size_t>(drawing_)];
    map.ViewProjection = FitBox(view.ToSun, view.Eye, view.Forward, view.ShadowDistance, size_);
    map.Frame = frame;
    map.Eye = view.Eye;

    const Frustum box(map.ViewProjection);
    std::vector<const DrawItem*> casters;
    for (const DrawItem& it : list.Items())
        if (it.IsCastingShadows && box.Sees(it.Centre, it.Radius))
            casters.push_back(&it);
    // Shadows do not care about materials: batch by mesh part alone.
    std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->Mesh != b->Mesh)
            return a->Mesh < b->Mesh;
        if (a->FirstIndex != b->FirstIndex)
            return a->FirstIndex < b->FirstIndex;
        if (a->Owner != b->Owner)
            return a->Owner < b->Owner;
        return a->Material < b->Material;
    });
    batcher.BuildByMesh(casters, batches_);
}

ShadowPass::Result ShadowPass::Draw(InstanceBatcher& batcher, RenderStats& stats)
{
    if (!hasSun_)
        return {};
    const Map& used = maps_[static_cast<size_t>(used_)];
    const Result result{true, used.Texture, used.ViewProjection, size_};
    if (drawing_ >= 0 && drawing_ == used_) {
        DrawMap(used, batcher, stats);
        drawing_ = -1;
    }
    return result;
}

bool ShadowPass::DrawAhead(InstanceBatcher& batcher, RenderStats& stats)
{
    if (!hasSun_ || drawing_ < 0)
        return false;
    DrawMap(maps_[static_cast<size_t>(drawing_)], batcher, stats);
    drawing_ = -1;
    return true;
}

void ShadowPass::DrawMap(const Map& drawn, InstanceBatcher& batcher, RenderStats& stats)
{
    glBindFramebuffer(GL_FRAMEBUFFER, drawn.Fbo);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(drawn.ViewProjection));
    GLsizei calls = 0;
    for (const MeshBatch& b : batches_)
        batcher.Draw(b, calls, stats.ShadowTriangles);
    stats.ShadowDrawCalls = calls;
    stats.DrawCalls += calls;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace frontend
