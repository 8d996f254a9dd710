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
// whole picture too. When the view carries on, a map drawn one or two
// frames ago around nearly the same place (done by now) shades this frame.
// A map one frame old is simply used again and nothing is drawn; one two
// frames old is used while the next is drawn into the other map. So the map
// is drawn every other frame while the camera carries on: static shadows
// are exact, moving ones are one or two frames behind.
//
// A map that shades only the frames after this one is drawn after this
// frame's view (DrawAhead), not before it. The rasteriser takes a frame's
// pieces in order, and the main thread can be only one piece ahead of it:
// a small depth map between the view's clear and its draws left the
// rasteriser with next to nothing to do while the main thread sent the
// view, and the frame after it waited for the map before its first draw.
// Drawn after the view, the map's few triangles go out while the view is
// rasterised, and the next frame finds it done with the view.
class ShadowPass {
public:
    // The size of the map unless SetMapSize changes it.
    static constexpr int MapSize = 1024;

    // The map the world is shaded with this frame.
    struct Result {
        bool HasShadows = false;
        GLuint Texture = 0;
        engine::Mat4 ViewProjection{1.0f};
        int Size = MapSize;
    };

    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    // Remakes both maps at `size` texels square when that differs (both are
    // then empty, so the next frame draws its own).
    bool SetMapSize(int size, std::string* error);
    int Size() const { return size_; }
    // Picks the map that shades this frame (see above) and, when a new one
    // is needed, fits it around the view and batches the items that cast
    // into it. Their instances join the batcher's before it uploads them.
    // With the sun below the horizon or no shadow distance there is nothing to draw.
    void Prepare(const DrawList& list, InstanceBatcher& batcher, const FrameView& view, bool isContinuing, int64_t frame);
    // Says which map shades the frame, drawing it first if it is the one
    // prepared (the first frame after a cut: into its own framebuffer,
    // which then stays bound).
    Result Draw(InstanceBatcher& batcher, RenderStats& stats);
    // Draws the prepared map if it shades only later frames (into its own
    // framebuffer, which then stays bound); true if it drew. After the
    // frame's view, with the same batcher and its instances.
    bool DrawAhead(InstanceBatcher& batcher, RenderStats& stats);

private:
    struct Map {
        GLuint Texture = 0;
        GLuint Fbo = 0;
        engine::Mat4 ViewProjection{1.0f};
        int64_t Frame = -1;      // the frame it was drawn in; -1: none
        engine::Vec3 Eye{0.0f};  // the camera it was drawn around
    };

    static bool MakeMap(Map& map, int size, std::string* error);
    static void FreeMap(Map& map);
    void DrawMap(const Map& map, InstanceBatcher& batcher, RenderStats& stats);
    static engine::Mat4 FitBox(const engine::Vec3& toSun, const engine::Vec3& eye, const engine::Vec3& forward, float distance,
                               int size);

    ShaderProgram depth_;
    std::array<Map, 2> maps_;
    int size_ = MapSize;
    bool hasSun_ = false;      // this frame has shadows at all
    int drawing_ = -1;         // the map drawn this frame; -1: none
    int used_ = -1;            // the map that shades this frame
    std::vector<MeshBatch> batches_;
};

} // namespace frontend
