#pragma once
#include "engine/MathTypes.h"
#include "frontend/GlApi.h"
#include "frontend/MeshBatch.h"
#include "frontend/RenderStats.h"
#include "frontend/ShaderProgram.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class DrawList;
class InstanceBatcher;
struct FrameView;

// The sun's depth map, drawn from a box that follows the camera out to the
// scene's shadow distance.
//
// Two shadow maps in turn. A software rasteriser must finish a depth map
// before it can be sampled, and it finishes work in order: sampling the map
// drawn this frame would make the main thread wait for the previous frame's
// whole picture too. When the view carries on from the last frame, the map
// drawn then (done by now) shades this frame and the new one is drawn for
// the next; static shadows are exact, moving ones are one frame behind.
class ShadowPass {
public:
    static constexpr int MapSize = 1024;

    // The map the world is shaded with this frame.
    struct Result {
        bool HasShadows = false;
        GLuint Texture = 0;
        engine::Mat4 ViewProjection{1.0f};
    };

    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    // Fits this frame's map around the view and batches the items that cast
    // into it. Their instances join the batcher's before it uploads them.
    // With the sun below the horizon or no shadow distance there is nothing to draw.
    void Prepare(const DrawList& list, InstanceBatcher& batcher, const FrameView& view, int64_t frame);
    // Draws the prepared map (into its own framebuffer, which stays bound)
    // and says which map shades the frame: with `isContinuing` the last
    // one when it was drawn one frame ago around nearly the same place.
    Result Draw(InstanceBatcher& batcher, const FrameView& view, bool isContinuing, int64_t frame, RenderStats& stats);

private:
    struct Map {
        GLuint Texture = 0;
        GLuint Fbo = 0;
        engine::Mat4 ViewProjection{1.0f};
        int64_t Frame = -1;      // the frame it was drawn in; -1: none
        engine::Vec3 Eye{0.0f};  // the camera it was drawn around
    };

    static bool MakeMap(Map& map, std::string* error);
    static engine::Mat4 FitBox(const engine::Vec3& toSun, const engine::Vec3& eye, const engine::Vec3& forward, float distance);

    ShaderProgram depth_;
    std::array<Map, 2> maps_;
    bool isDrawing_ = false;   // this frame has a map to draw
    std::vector<MeshBatch> batches_;
};

} // namespace frontend
