#pragma once
#include "engine/MathTypes.h"
#include "frontend/DrawItem.h"
#include "frontend/FrameView.h"
#include "frontend/LocalLight.h"
#include "frontend/RenderStats.h"
#include "frontend/ShaderProgram.h"
#include "frontend/ShadowPass.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class RenderQuality;
class TextureCache;

// The world's shader, built once per shading mode with and without local
// lights, and the uniforms that go into it: the frame's at a program's first
// use in the frame, a material's when the material changes, a batch's
// lights when they differ from the last batch's.
class WorldPrograms {
public:
    // Spot and point lights the shader adds per object.
    static constexpr int MaxLights = 4;

    // Metres of ground one repeat of the detail tile covers.
    static constexpr float DetailTileMetres = 2.5f;
    // How far from the eye the detail tile starts and ends fading out.
    static constexpr float DetailFadeStart = 18.0f;
    static constexpr float DetailFadeEnd = 40.0f;

    ~WorldPrograms();
    // Builds the programs the current quality draws with (the rest are built
    // at their first use). Needs a current GL context.
    bool Build(std::string* error);
    // The lighting, shadow filtering and ground detail of a quality level.
    // Programs built for other settings are built again at their next use.
    void SetQuality(const RenderQuality& quality);
    // The texture unit the detail tile is read from; bound by BindDetail.
    static constexpr int DetailUnit = 6;
    // Binds the detail tile (making it at its first use) when the level has one.
    void BindDetail();
    // This frame's camera, sun, fog and shadow map; no program is current yet.
    void BeginFrame(const FrameView& view, const ShadowPass::Result& shadow, int64_t frame);
    // Makes the program for a shading mode current; true if it changed.
    bool Use(DrawItem::Shading mode, bool withLights);
    // Per-vertex lighting (see the vertex shader) for lit and terrain surfaces.
    void SetPerPixelLighting(bool isPerPixel) { isPerPixel_ = isPerPixel; }
    int ShadowTaps() const { return shadowTaps_; }
    bool HasGroundDetail() const { return hasDetail_; }
    // Another pass has made its own program current.
    void Invalidate() { current_ = -1; }
    // The item's colour and textures (or a terrain's layers) into the current program.
    void SetMaterial(const DrawItem& item, TextureCache& textures);
    // The lights of `mask` (bits into `lights`, nearest first) into the current program.
    void SetLights(uint32_t mask, const std::vector<LocalLight>& lights, RenderStats& stats);

private:
    static constexpr int PerPixelCount = DrawItem::ShadingModes * 2;
    static constexpr int Count = PerPixelCount * 2;
    bool BuildProgram(int index, std::string* error);
    void SetFrameUniforms(ShaderProgram& program);
    void SetTerrain(const DrawItem& item, TextureCache& textures);
    ShaderProgram& Current() { return programs_[static_cast<size_t>(current_)]; }

    std::array<ShaderProgram, Count> programs_;
    // The frame whose uniforms each program holds: each keeps its own, so the
    // frame's go in at its first use in the frame.
    std::array<int64_t, Count> programFrame_{};
    std::array<bool, Count> isBuilt_{};
    bool isPerPixel_ = true;
    int shadowTaps_ = 4;
    bool hasDetail_ = true;
    GLuint detail_ = 0;
    int current_ = -1;
    FrameView view_;
    ShadowPass::Result shadow_;
    int64_t frame_ = 0;
    uint32_t lightMask_ = 0;
    bool hasLightMask_ = false;
};

} // namespace frontend
