/*
 * Sorts a culled draw list into batches and draws them, opaque ones first and blended ones later.
 * Batch fills the two lists that the draw calls walk, Begin then prepares programs, occlusion and
 * GL state, and DrawOpaque and DrawTransparent follow in that order. Both draws share one loop,
 * which sets a program, material or lights again only when a batch needs it.
 */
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
    OrderOpaque(opaque_);
    // These are not sorted again, because blending depends on the order the draw list gave.
    batcher.Build(list.Transparent(), list.Lights(), transparent_);
}

void WorldPass::OrderOpaque(std::vector<MeshBatch>& batches)
{
    // Past NearSortDistance things are small on screen and hide little: they
    // keep the draw list's order by material, so the driver changes textures
    // and uniforms less often.
    const auto group = [](const MeshBatch& b) { return b.First->Terrain != nullptr ? 2 : b.First->IsFlat ? 1 : 0; };
    std::stable_sort(batches.begin(), batches.end(), [&](const MeshBatch& a, const MeshBatch& b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        const bool fa = a.SortDistance >= NearSortDistance, fb = b.SortDistance >= NearSortDistance;
        // The near one goes first. Two far ones compare as equal below, so in one group distances
        // 80, 10, 70 come out as 10, 80, 70.
        if (fa != fb)
            return fb;
        return !fa && a.SortDistance < b.SortDistance;
    });
}

void WorldPass::Begin(const FrameView& view, const ShadowPass::Result& shadow, int64_t frame, bool isContinuing)
{
    programs_.BeginFrame(view, shadow, frame);
    occlusion_.BeginFrame(isContinuing, view.ViewProjection);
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
    DrawBatches(opaque_, list, batcher, textures, stats, true);
    if (occlusion_.EndFrame())
        programs_.Invalidate();
}

void WorldPass::DrawTransparent(const DrawList& list, InstanceBatcher& batcher, TextureCache& textures, RenderStats& stats)
{
    // The sky has bound its own program, so the remembered one no longer matches what GL has
    // bound.
    programs_.Invalidate();
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the opaque depth but must not hide each other.
        glDepthMask(GL_FALSE);
        // Water and glass are seen from both sides.
        glDisable(GL_CULL_FACE);
        DrawBatches(transparent_, list, batcher, textures, stats, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void WorldPass::DrawBatches(const std::vector<MeshBatch>& batches, const DrawList& list, InstanceBatcher& batcher,
                            TextureCache& textures, RenderStats& stats, bool isOccluding)
{
    GLsizei calls = 0;
    const DrawItem* current = nullptr;
    for (const MeshBatch& b : batches) {
        // A batch refused here gets no EndDraw and leaves `current` alone, so the next material
        // check compares with what was really set.
        if (isOccluding && !occlusion_.BeginDraw(b))
            continue;
        // Unlit surfaces and water take no local lights.
        const DrawItem::Shading mode = b.First->Mode;
        const bool withLights = b.Lights != 0 && (mode == DrawItem::Shading::Lit || mode == DrawItem::Shading::Terrain);
        const bool switched = programs_.Use(mode, withLights);
        // Uniforms belong to a program, so after a switch even the same material must be sent
        // again.
        if (switched || !current || current->Material != b.First->Material || current->Terrain != b.First->Terrain)
            programs_.SetMaterial(*b.First, textures);
        current = b.First;
        if (withLights)
            programs_.SetLights(b.Lights, list.Lights(), stats);
        batcher.Draw(b, calls, stats.Triangles);
        if (isOccluding)
            occlusion_.EndDraw();
    }
    stats.DrawCalls += calls;
}

} // namespace frontend
