#pragma once
#include "engine/MathTypes.h"
#include "frontend/GlApi.h"
#include "frontend/MeshBatch.h"
#include "frontend/ShaderProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace frontend {

// Far opaque batches that the depth test hid entirely the last time they
// were drawn are left out; their box is drawn after the opaque batches,
// with nothing written, under an occlusion query, and they are drawn again
// once the box shows a pixel. In a city street most of what lies past the first blocks
// is behind them, and a software rasteriser spends its vertex, clipping
// and binning work on it all the same.
//
// Query results are read only once the driver has them, never waited for:
// what is seen comes back a frame or two after its box shows (the boxes
// are grown a little so that this is before it shows itself), and nothing
// is left out in the first frame after a cut, a scene load or a single
// frame (a screenshot), which draw everything. That first frame queries
// all the same, and draws one box: the driver compiles its shader variants
// for counting samples there, with the scene's others, rather than some
// frames into play, when its compiler's pages would come back on top of a
// fuller memory.
class OcclusionCulling {
public:
    // Only batches whose box is at least this far from the camera are
    // tested: the camera is never inside a box, and near things are drawn
    // whatever hides them (most of them are in view anyway). Instanced
    // batches (trees, props) are always drawn: which instances one holds
    // changes with the view, and one just come into view must not wait
    // for a test of the others.
    static constexpr float NearestDistance = 40.0f;
    // Boxes grow by this share of their size and these metres on every side.
    static constexpr float GrowShare = 0.05f;
    static constexpr float GrowMetres = 1.0f;
    // A batch seen in its last test is tested again after this many frames
    // (and up to three more, so that the tests of a street spread out):
    // each query costs the driver a little, and most of what is seen stays
    // seen. A hidden batch's box is tested every frame.
    static constexpr int64_t RetestSeenAfterFrames = 8;
    // A batch not met for this many frames is forgotten.
    static constexpr int64_t ForgetAfterFrames = 120;

    OcclusionCulling() = default;
    ~OcclusionCulling();
    OcclusionCulling(const OcclusionCulling&) = delete;
    OcclusionCulling& operator=(const OcclusionCulling&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    void SetEnabled(bool isEnabled) { isEnabled_ = isEnabled; }
    // Without `isContinuing` (a cut or a single frame) every batch is drawn
    // and what was learnt before is dropped.
    void BeginFrame(bool isContinuing, const engine::Mat4& viewProjection);
    // Before a batch is drawn: false if it stays hidden (its box is drawn
    // at EndFrame). When true the batch is drawn and EndDraw follows.
    bool BeginDraw(const MeshBatch& batch);
    void EndDraw();
    // After the opaque batches: the boxes of those left out, each under its
    // own query, all at once (one change of program and state, not one for
    // each), and tested against all the opaque depth. True if any box was
    // drawn: the GL program and vertex array are then the boxes'.
    bool EndFrame();

    // Batches left out this frame.
    int HiddenLastFrame() const { return hidden_; }

private:
    struct Key {
        const void* Owner;
        const void* Mesh;
        const void* Material;
        GLsizei FirstIndex;
        GLsizei IndexCount;
        bool operator==(const Key& o) const
        {
            return Owner == o.Owner && Mesh == o.Mesh && Material == o.Material && FirstIndex == o.FirstIndex &&
                   IndexCount == o.IndexCount;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        GLuint Query = 0;
        bool IsPending = false;   // a query was ended and its result not read yet
        bool IsHidden = false;    // the last result read: no pixel passed
        int64_t LastFrame = 0;
        int64_t NextTest = 0;     // the frame from which a seen batch is tested again
    };

    struct Box {
        Entry* Of;   // null: the first frame's box, for the driver's compiles
        engine::Vec3 Min, Max;
    };
    bool DrawBoxes();

    bool isEnabled_ = false;
    bool isCut_ = false;      // this frame draws everything
    bool hasDrawnBox_ = false;  // the box's shader has been drawn with once
    GLuint firstBoxQuery_ = 0;
    int64_t frame_ = 0;
    int hidden_ = 0;
    engine::Mat4 viewProjection_{1.0f};
    std::unordered_map<Key, Entry, KeyHash> entries_;
    Entry* drawing_ = nullptr;   // whose query is open
    std::vector<Box> boxes_;     // to draw at EndFrame
    ShaderProgram box_;
    GLuint boxVao_ = 0;
    GLuint boxVertices_ = 0;
    GLuint boxIndices_ = 0;
};

} // namespace frontend
