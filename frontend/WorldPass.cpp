#include "frontend/WorldPass.h"

#include "frontend/DrawList.h"
#include "frontend/InstanceBatcher.h"

#include <algorithm>

namespace frontend {

void WorldPass::Batch(const DrawList& list, InstanceBatcher& batcher)
{
    opaque_.clear();
    transparent_.clear();
    batcher.Build(list.Opaque(), list.Lights(), opaque_);
    // Near batches first so the depth test throws away hidden pixels before
    // they are shaded (a software rasteriser lives on that); the ground,
    // which is behind nearly everything, after the rest. Past NearSortDistance
    // things are small on screen and hide little: they keep the draw list's
    // order by material, so the driver changes textures and uniforms less often.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const MeshBatch& a, const MeshBatch& b) {
        const bool ta = a.First->Terrain != nullptr, tb = b.First->Terrain != nullptr;
        if (ta != tb)
            return tb;
        const bool fa = a.Distance >= NearSortDistance, fb = b.Distance >= NearSortDistance;
        if (fa != fb)
            return fb;
        return !fa && a.Distance < b.Distance;
    });
    batcher.Build(list.Transparent(), list.Lights(), transparent_);
}

void WorldPass::Begin(const FrameView& view, const ShadowPass::Result& shadow, int64_t frame)
{
    programs_.BeginFrame(view, shadow, frame);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.Texture);
    glActiveTexture(GL_TEXTURE0);
    programs_.BindDetail();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
}

void WorldPass::DrawOpaque(const DrawList& list, InstanceBatcher& batcher, TextureCache& textures, RenderStats& stats)
{
    DrawBatches(opaque_, list, batcher, textures, stats);
}

void WorldPass::DrawTransparent(const DrawList& list, InstanceBatcher& batcher, TextureCache& textures, RenderStats& stats)
{
    programs_.Invalidate();
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Water and glass are seen from both sides.
        glDisable(GL_CULL_FACE);
        DrawBatches(transparent_, list, batcher, textures, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void WorldPass::DrawBatches(const std::vector<MeshBatch>& batches, const DrawList& list, InstanceBatcher& batcher,
                            TextureCache& textures, RenderStats& stats)
{
    GLsizei calls = 0;
    const DrawItem* current = nullptr;
    for (const MeshBatch& b : batches) {
        // Unlit surfaces and water take no local lights.
        const DrawItem::Shading mode = b.First->Mode;
        const bool withLights = b.Lights != 0 && (mode == DrawItem::Shading::Lit || mode == DrawItem::Shading::Terrain);
        const bool switched = programs_.Use(mode, withLights);
        if (switched || !current || current->Material != b.First->Material || current->Terrain != b.First->Terrain)
            programs_.SetMaterial(*b.First, textures);
        current = b.First;
        if (withLights)
            programs_.SetLights(b.Lights, list.Lights(), stats);
        batcher.Draw(b, calls, stats.Triangles);
    }
    stats.DrawCalls += calls;
}

} // namespace frontend
