/*
 * Skips far batches whose boxes lately showed no pixel, using GL occlusion queries kept per batch
 * from frame to frame. A frame runs BeginFrame, then BeginDraw and EndDraw around the batches,
 * then EndFrame. BeginDraw reads a finished result, then may open a query around the real draw or
 * queue the batch's box, which DrawBoxes tests at EndFrame. Queued boxes and the open query point
 * into entries_, which works because unordered_map elements stay put when others are added.
 */
#include "frontend/OcclusionCulling.h"

#include "frontend/DrawItem.h"

#include <functional>
#include <glm/gtc/type_ptr.hpp>

namespace frontend {

namespace {

// A unit cube's corners placed on the box; depth tested, nothing written.
const char* BoxVertex = R"(
layout(location = 0) in vec3 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uMin;
uniform vec3 uMax;
void main() { gl_Position = uViewProjection * vec4(mix(uMin, uMax, aCorner), 1.0); }
)";

const char* BoxFragment = R"(
void main() {}
)";

} // namespace

// Covers the same fields as the equality test, so equal keys hash alike; BeginDraw also uses the
// value to spread retests.
size_t OcclusionCulling::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<const void*>()(k.Owner);
    h = h * 31 + std::hash<const void*>()(k.Mesh);
    h = h * 31 + std::hash<const void*>()(k.Material);
    h = h * 31 + std::hash<GLsizei>()(k.FirstIndex);
    return h * 31 + std::hash<GLsizei>()(k.IndexCount);
}

OcclusionCulling::~OcclusionCulling()
{
    for (auto& [key, e] : entries_)
        if (e.Query)
            glDeleteQueries(1, &e.Query);
    if (firstBoxQuery_)
        glDeleteQueries(1, &firstBoxQuery_);
    if (boxVao_)
        glDeleteVertexArrays(1, &boxVao_);
    if (boxVertices_)
        glDeleteBuffers(1, &boxVertices_);
    if (boxIndices_)
        glDeleteBuffers(1, &boxIndices_);
}

bool OcclusionCulling::Init(std::string* error)
{
    if (!box_.Build(BoxVertex, BoxFragment, error))
        return false;
    // Corner i has bit 0 as x, bit 1 as y and bit 2 as z: corner 5 is (1, 0, 1), which the vertex
    // shader places at (uMax.x, uMin.y, uMax.z).
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    // Both windings are drawn (culling is off for the box): any order will do.
    const uint16_t faces[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    glGenVertexArrays(1, &boxVao_);
    glBindVertexArray(boxVao_);
    glGenBuffers(1, &boxVertices_);
    glBindBuffer(GL_ARRAY_BUFFER, boxVertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glGenBuffers(1, &boxIndices_);
    // The bound vertex array records this binding, so DrawBoxes needs to bind only the vertex
    // array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof faces, faces, GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
}

void OcclusionCulling::BeginFrame(bool isContinuing, const engine::Mat4& viewProjection)
{
    ++frame_;
    hidden_ = 0;
    boxes_.clear();
    drawing_ = nullptr;
    viewProjection_ = viewProjection;
    isCut_ = !isContinuing;
    if (isCut_)
        for (auto& [key, e] : entries_) {
            // A result still on its way belongs to another view: the next
            // query on the object replaces it.
            e.IsPending = false;
            e.IsHidden = false;
            e.NextTest = 0;
        }
}

bool OcclusionCulling::BeginDraw(const MeshBatch& b)
{
    drawing_ = nullptr;
    // Returning here leaves LastFrame alone, so a batch that was too near for a while starts
    // afresh below.
    if (!isEnabled_ || b.SortDistance < NearestDistance || b.Count != 1)
        return true;
    if (!hasDrawnBox_ && boxes_.empty())
        boxes_.push_back({nullptr, b.BoxMin, b.BoxMax});
    const Key key{b.First->Owner, b.First->Mesh, b.First->Material, b.FirstIndex, b.IndexCount};
    Entry& e = entries_[key];
    // Out of view or too near last frame: what was learnt is stale (it may
    // have been hidden when it left the view), so it is drawn and tested.
    if (e.LastFrame != frame_ - 1) {
        e.IsPending = false;
        e.IsHidden = false;
        e.NextTest = 0;
    }
    e.LastFrame = frame_;
    if (e.Query == 0)
        glGenQueries(1, &e.Query);
    if (e.IsPending) {
        GLuint isReady = 0;
        glGetQueryObjectuiv(e.Query, GL_QUERY_RESULT_AVAILABLE, &isReady);
        if (isReady) {
            GLuint anyPassed = 1;
            glGetQueryObjectuiv(e.Query, GL_QUERY_RESULT, &anyPassed);
            e.IsHidden = anyPassed == 0;
            e.IsPending = false;
            // A hidden batch is due at once; a seen one waits 8 to 11 frames: seen at frame 100
            // with a hash remainder of 3, it is tested again from frame 111.
            e.NextTest = e.IsHidden ? frame_ : frame_ + RetestSeenAfterFrames + static_cast<int64_t>(KeyHash()(key) % 4);
        }
    }
    if (e.IsHidden && !isCut_) {
        // The batch has one query object, so no second box is queued while its result is awaited.
        if (!e.IsPending) {
            boxes_.push_back({&e, b.BoxMin, b.BoxMax});
            e.IsPending = true;
        }
        ++hidden_;
        return false;
    }
    if (!e.IsPending && frame_ >= e.NextTest) {
        glBeginQuery(GL_ANY_SAMPLES_PASSED, e.Query);
        drawing_ = &e;
    }
    return true;
}

void OcclusionCulling::EndDraw()
{
    if (!drawing_)
        return;
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    drawing_->IsPending = true;
    drawing_ = nullptr;
}

bool OcclusionCulling::DrawBoxes()
{
    if (boxes_.empty())
        return false;
    box_.Use();
    glUniformMatrix4fv(box_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
    const GLint minAt = box_.Uniform("uMin"), maxAt = box_.Uniform("uMax");
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Without depth writes the boxes cannot hide one another, so their order does not matter.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(boxVao_);
    for (const Box& box : boxes_) {
        // A box 20 metres wide grows by 20 * 0.05 + 1 = 2 on each side, to 24.
        const engine::Vec3 grow = (box.Max - box.Min) * GrowShare + engine::Vec3(GrowMetres);
        const engine::Vec3 lo = box.Min - grow, hi = box.Max + grow;
        glUniform3fv(minAt, 1, glm::value_ptr(lo));
        glUniform3fv(maxAt, 1, glm::value_ptr(hi));
        if (!box.Of && firstBoxQuery_ == 0)
            glGenQueries(1, &firstBoxQuery_);
        glBeginQuery(GL_ANY_SAMPLES_PASSED, box.Of ? box.Of->Query : firstBoxQuery_);
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        glEndQuery(GL_ANY_SAMPLES_PASSED);
    }
    // These are fixed values, not the state found on entry: the caller gets culling and all writes
    // switched on.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    boxes_.clear();
    hasDrawnBox_ = true;
    return true;
}

bool OcclusionCulling::EndFrame()
{
    const bool hasDrawnBoxes = DrawBoxes();
    if (frame_ % 60 != 0)
        return hasDrawnBoxes;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Looked at on frames divisible by 60: a batch last met at frame 100 survives frame 180
        // (80 frames) and goes at 240 (140). DrawBoxes has emptied boxes_ by now, so no queued box
        // points at an erased entry.
        if (frame_ - it->second.LastFrame > ForgetAfterFrames) {
            if (it->second.Query)
                glDeleteQueries(1, &it->second.Query);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return hasDrawnBoxes;
}

} // namespace frontend
