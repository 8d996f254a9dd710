#pragma once
#include "frontend/DrawList.h"
#include "frontend/InstanceBatcher.h"
#include "frontend/ParticlePass.h"
#include "frontend/RenderQuality.h"
#include "frontend/RenderStats.h"
#include "frontend/ShadowPass.h"
#include "frontend/SkyPass.h"
#include "frontend/TerrainChunkCache.h"
#include "frontend/TextureCache.h"
#include "frontend/WorldPass.h"
#include "frontend/WorldPrograms.h"

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
class Camera;
} // namespace engine

namespace frontend {

struct FrameView;

// Draws the 3D world of the runtime through its active camera into the bound
// framebuffer, pass by pass: the draw list is collected and culled, the
// sun's shadow map is drawn, then the opaque world (meshes and terrains
// batched by material and mesh, instanced), the sky behind it, transparent
// surfaces (water) back to front, and particles. Up to MaxLights spot and
// point lights (headlights, lamps) are added in the world pass.
class Renderer {
public:
    static constexpr int MaxLights = WorldPrograms::MaxLights;
    static constexpr int MaxSceneLights = DrawList::MaxSceneLights;
    static constexpr int ShadowMapSize = ShadowPass::MapSize;
    static constexpr int TerrainChunkCells = TerrainChunkCache::ChunkCells;

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context.
    // With a quality, the world's programs are built for it at once rather
    // than for the default and then again when it is set.
    bool Init(std::string* error, const RenderQuality* quality = nullptr);
    // With `isContinuing` (the same scene and camera as the last call, one
    // frame on) the sun's shadows may come from the depth map drawn in the
    // last call; without it everything is drawn from this frame alone.
    void Render(engine::Runtime& runtime, int width, int height, bool isContinuing = false);
    // Shadow map size and reach, lighting per pixel or per vertex and draw
    // distance; High (the default) draws the full picture.
    bool SetQuality(const RenderQuality& quality, std::string* error);
    const RenderQuality& Quality() const { return quality_; }
    const RenderStats& Stats() const { return stats_; }
    TextureCache& Textures() { return textures_; }

    // The distance past which fog of `fogFactor` (FrameView::FogFactor)
    // hides 99 % of anything; 0 without fog.
    static float FogHidesBeyond(float fogFactor);

private:
    // How far and how small things are drawn this frame (DrawList::Cull).
    DrawList::Reach ReachOf(const FrameView& view, const engine::Camera& camera, int height) const;
    void BeginFrame();
    void ClearTarget(int width, int height);
    // Prepares the shadow map if the sun casts one, draws it now if it
    // shades this frame, and sends the frame's instances to the GPU; the
    // target framebuffer is bound again afterwards.
    ShadowPass::Result RenderShadows(const FrameView& view, bool isContinuing, int width, int height);
    // Draws a shadow map that shades only the next frames, after this
    // frame's view; the target framebuffer is bound again afterwards.
    void RenderShadowsAhead(int width, int height);
    void EndFrame();

    TextureCache textures_;
    DrawList drawList_;
    InstanceBatcher batcher_;
    ShadowPass shadows_;
    WorldPass world_;
    SkyPass sky_;
    ParticlePass particles_;
    RenderStats stats_;
    RenderQuality quality_;
    int64_t frames_ = 0;
};

} // namespace frontend
