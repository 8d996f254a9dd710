#pragma once
#include "frontend/DrawItem.h"

#include <cstdint>

namespace frontend {

// Draw items that go to the GPU in one instanced draw call: the same mesh
// part (and material) at several places, or one item's run of neighbouring
// cells drawn as a single index range.
struct MeshBatch {
    const DrawItem* First = nullptr;
    int FirstInstance = 0;   // in the frame's instance buffer
    int Count = 0;
    GLsizei FirstIndex = 0;
    GLsizei IndexCount = 0;
    float SortDistance = 0.0f; // of its nearest instance's box
    // The world box around all of its instances (or cells).
    engine::Vec3 BoxMin{0.0f};
    engine::Vec3 BoxMax{0.0f};
    uint32_t Lights = 0;     // bit i: local light i reaches one of the instances
};

} // namespace frontend
