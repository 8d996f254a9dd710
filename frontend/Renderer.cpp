#include "frontend/Renderer.h"

#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "frontend/FrameView.h"

#include <algorithm>
#include <cmath>

namespace frontend {

bool Renderer::Init(std::string* error, const RenderQuality* quality)
{
    if (quality) {
        quality_ = *quality;
        world_.SetQuality(*quality);
        drawList_.SetTerrainCoarseDistance(quality->TerrainCoarseDistance);
    }
    if (!world_.Init(error) || !shadows_.Init(error) || !sky_.Init(error) || !particles_.Init(error))
        return false;
    if (quality && !shadows_.SetMapSize(quality->ShadowMapSize, error))
        return false;
    batcher_.Init();
    glUseProgram(0);
    return true;
}

void Renderer::Render(engine::Runtime& runtime, int width, int height, bool isContinuing)
{
    BeginFrame();
    engine::Camera* camera = engine::Camera::ActiveCamera(runtime);
    if (!camera || width <= 0 || height <= 0) {
        ClearTarget(width, height);
        return;
    }

    drawList_.Collect(runtime, *camera);
    FrameView view = FrameView::Of(runtime, *camera, drawList_, width, height);
    view.ShadowDistance *= quality_.ShadowReach;
    view.FarFade *= quality_.DrawDistanceScale;
    drawList_.Cull(view.ViewProjection, view.Eye, stats_, ReachOf(view, *camera, height));
    world_.Batch(drawList_, batcher_);
    // The target is cleared after a shadow map drawn for this frame: cleared
    // before it, the clear alone would go to the rasteriser as a piece of
    // its own (see ShadowPass).
    const ShadowPass::Result shadow = RenderShadows(view, isContinuing, width, height);
    ClearTarget(width, height);

    world_.Begin(view, shadow, frames_, isContinuing);
    world_.DrawOpaque(drawList_, batcher_, textures_, stats_);
    sky_.Draw(view, stats_);
    world_.DrawTransparent(drawList_, batcher_, textures_, stats_);
    particles_.Draw(drawList_.Emitters(), view, stats_);
    RenderShadowsAhead(width, height);
    EndFrame();
}

bool Renderer::SetQuality(const RenderQuality& quality, std::string* error)
{
    quality_ = quality;
    // The shadow maps are remade first: a larger level's maps are gone
    // before the new level's programs are compiled.
    const bool ok = shadows_.SetMapSize(quality.ShadowMapSize, error);
    world_.SetQuality(quality);
    drawList_.SetTerrainCoarseDistance(quality.TerrainCoarseDistance);
    return ok;
}

DrawList::Reach Renderer::ReachOf(const FrameView& view, const engine::Camera& camera, int height) const
{
    DrawList::Reach reach;
    reach.DistanceScale = quality_.DrawDistanceScale;
    // Past the far fade everything is fog: a shorter draw distance culls there.
    reach.Farthest = quality_.DrawDistanceScale < 1.0f ? view.FarFade.y : 0.0f;
    // So does thick fog well before it: past the distance where it hides
    // 99 % of a surface nothing shows but the fog's own colour.
    const float fogged = FogHidesBeyond(view.FogFactor);
    if (fogged > 0.0f && (reach.Farthest <= 0.0f || fogged < reach.Farthest))
        reach.Farthest = fogged;
    // Things a pixel or two across in the view are left out at the lower levels.
    if (quality_.MinPixelRadius > 0.0f && height > 0) {
        const float halfFov = glm::radians(std::clamp(camera.FieldOfViewDegrees, 1.0f, 179.0f)) * 0.5f;
        reach.MinAngle = quality_.MinPixelRadius * std::tan(halfFov) / (static_cast<float>(height) * 0.5f);
    }
    return reach;
}

float Renderer::FogHidesBeyond(float fogFactor)
{
    // Fog is 1 - exp2(-fogFactor * d²): 99 % at fogFactor * d² = log2(100).
    constexpr float Log2Of100 = 6.64385619f;
    return fogFactor > 0.0f ? std::sqrt(Log2Of100 / fogFactor) : 0.0f;
}

void Renderer::BeginFrame()
{
    stats_ = {};
    drawList_.Clear();
    batcher_.Clear();
    // Now and then, free what was kept for meshes, textures and terrains
    // that no longer exist.
    if (++frames_ % 300 == 0) {
        drawList_.CollectUnused();
        textures_.Collect();
    }
}

void Renderer::ClearTarget(int width, int height)
{
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

ShadowPass::Result Renderer::RenderShadows(const FrameView& view, bool isContinuing, int width, int height)
{
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    shadows_.Prepare(drawList_, batcher_, view, isContinuing, frames_);
    // One upload for the world's instances and the shadow casters'.
    batcher_.Upload();
    const ShadowPass::Result shadow = shadows_.Draw(batcher_, stats_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    return shadow;
}

void Renderer::RenderShadowsAhead(int width, int height)
{
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (!shadows_.DrawAhead(batcher_, stats_))
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
}

void Renderer::EndFrame()
{
    // The interface is drawn after this with GL's usual winding and no culling.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

} // namespace frontend
