#pragma once
#include "engine/MathTypes.h"
#include "frontend/DrawItem.h"
#include "frontend/GlApi.h"
#include "frontend/LocalLight.h"
#include "frontend/MeshBatch.h"

#include <vector>

namespace frontend {

// Turns sorted draw items into instanced batches and draws them. The model
// matrices of every batch of the frame (the world's and the shadow map's)
// gather in one list that goes to the GPU in a single upload before the
// first draw.
class InstanceBatcher {
public:
    InstanceBatcher() = default;
    ~InstanceBatcher();
    InstanceBatcher(const InstanceBatcher&) = delete;
    InstanceBatcher& operator=(const InstanceBatcher&) = delete;

    // Needs a current GL context.
    void Init();
    // Forgets the last frame's instances.
    void Clear() { instances_.clear(); }

    // Instances of one mesh part and material become one batch; parts of one
    // owner next to each other in its indices, one draw. Each batch notes
    // which of `lights` reach it.
    void Build(const std::vector<const DrawItem*>& items, const std::vector<LocalLight>& lights, std::vector<MeshBatch>& out);
    // The same for depth only, where materials and lights do not matter.
    void BuildByMesh(const std::vector<const DrawItem*>& items, std::vector<MeshBatch>& out);
    // Sends the frame's instances to the GPU; every Draw after it reads them.
    void Upload();
    // One instanced draw; counts the call and its triangles.
    void Draw(const MeshBatch& batch, GLsizei& calls, long long& triangles);

private:
    // `lights` null: batch by mesh part alone.
    void Append(const std::vector<const DrawItem*>& items, const std::vector<LocalLight>* lights, std::vector<MeshBatch>& out);

    GLuint buffer_ = 0;
    std::vector<engine::Mat4> instances_;
};

} // namespace frontend
