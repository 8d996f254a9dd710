#pragma once
#include "frontend/MeshBatch.h"
#include "frontend/OcclusionCulling.h"
#include "frontend/RenderQuality.h"
#include "frontend/RenderStats.h"
#include "frontend/ShadowPass.h"
#include "frontend/WorldPrograms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class DrawList;
class InstanceBatcher;
class TextureCache;
struct FrameView;

// The scene's meshes and terrains: opaque batches near to far with the
// ground last, then (after the sky) transparent surfaces such as water and
// glass back to front, blended and seen from both sides. Spot and point
// lights and the sun's shadows are shaded in the same pass.
//
// The engine's camera matrices are left-handed like its world, which mirrors
// GL's right-handed winding: front faces are clockwise on screen.
class WorldPass {
public:
    // Opaque batches nearer than this are drawn near to far, the rest by material.
    static constexpr float NearSortDistance = 60.0f;

    // Needs a current GL context.
    bool Init(std::string* error) { return occlusion_.Init(error) && programs_.Build(error); }
    void SetPerPixelLighting(bool isPerPixel) { programs_.SetPerPixelLighting(isPerPixel); }
    // Lighting, shadow filtering and ground detail of a quality level.
    void SetQuality(const RenderQuality& quality)
    {
        programs_.SetQuality(quality);
        occlusion_.SetEnabled(quality.HasOcclusionCulling);
    }
    const WorldPrograms& Programs() const { return programs_; }
    // Batches the culled draw list; the instances go to the batcher.
    void Batch(const DrawList& list, InstanceBatcher& batcher);
    // The order opaque batches are drawn in: things that stand up (the bus,
    // buildings, trees), near to far and then, past NearSortDistance, by
    // material; then flat things (roads, pavements, ground plates) the same
    // way; the terrain last. Each group hides more of the next than the
    // other way round, and the depth test throws hidden pixels away before
    // they are shaded, which a software rasteriser lives on.
    static void OrderOpaque(std::vector<MeshBatch>& batches);
    // Binds the shadow map and sets the depth and face culling the world is
    // drawn with. Without `isContinuing` (a cut, a single frame) every
    // opaque batch is drawn (see OcclusionCulling).
    void Begin(const FrameView& view, const ShadowPass::Result& shadow, int64_t frame, bool isContinuing);
    const OcclusionCulling& Occlusion() const { return occlusion_; }
    void DrawOpaque(const DrawList& list, InstanceBatcher& batcher, TextureCache& textures, RenderStats& stats);
    // Comes after the sky, which used its own program.
    void DrawTransparent(const DrawList& list, InstanceBatcher& batcher, TextureCache& textures, RenderStats& stats);

private:
    void DrawBatches(const std::vector<MeshBatch>& batches, const DrawList& list, InstanceBatcher& batcher,
                     TextureCache& textures, RenderStats& stats, bool isOccluding);

    WorldPrograms programs_;
    OcclusionCulling occlusion_;
    std::vector<MeshBatch> opaque_;
    std::vector<MeshBatch> transparent_;
};

} // namespace frontend
