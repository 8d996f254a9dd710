/*
 * Groups sorted draw items into batches, one GL draw each, and gathers their model matrices in
 * instances_. A frame runs Clear, the Build calls, Upload and then Draw: a batch holds its offset
 * into that list, and matrices appended after Upload are not on the GPU. Grouping compares
 * neighbours only, so equal parts must be adjacent in items. Batches keep pointers to the items,
 * which have to outlive the draws.
 */
#include "frontend/InstanceBatcher.h"

#include "frontend/MeshCache.h"

#include <algorithm>

namespace frontend {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

InstanceBatcher::~InstanceBatcher() { glDeleteBuffers(1, &buffer_); }

void InstanceBatcher::Init() { glGenBuffers(1, &buffer_); }

void InstanceBatcher::Build(const std::vector<const DrawItem*>& items, const std::vector<LocalLight>& lights,
                            std::vector<MeshBatch>& out)
{
    Append(items, &lights, out);
}

void InstanceBatcher::BuildByMesh(const std::vector<const DrawItem*>& items, std::vector<MeshBatch>& out)
{
    Append(items, nullptr, out);
}

void InstanceBatcher::Append(const std::vector<const DrawItem*>& items, const std::vector<LocalLight>* lights,
                             std::vector<MeshBatch>& out)
{
    const bool byMeshOnly = lights == nullptr;
    auto samePart = [byMeshOnly](const DrawItem& a, const DrawItem& b) {
        return a.Mesh == b.Mesh && a.FirstIndex == b.FirstIndex && a.IndexCount == b.IndexCount &&
               (byMeshOnly || (a.Material == b.Material && a.Terrain == b.Terrain));
    };
    for (size_t i = 0; i < items.size();) {
        const DrawItem& first = *items[i];
        size_t j = i + 1;
        MeshBatch b;
        b.First = items[i];
        b.FirstInstance = static_cast<int>(instances_.size());
        b.FirstIndex = first.FirstIndex;
        b.IndexCount = first.IndexCount;
        // Transparent surfaces are sorted by distance, so they stay one draw each.
        if (!first.IsTransparent) {
            while (j < items.size() && samePart(*items[j], first) && !items[j]->IsTransparent)
                ++j;
            // A lone cell followed by the next cell of the same owner: one range.
            if (j == i + 1)
                while (j < items.size() && items[j]->Owner == first.Owner && items[j]->Mesh == first.Mesh &&
                       items[j]->Material == first.Material && items[j]->FirstIndex == b.FirstIndex + b.IndexCount &&
                       (j + 1 == items.size() || !samePart(*items[j + 1], *items[j]))) {
                    // The indices follow on without a gap, so the range just grows: a cell of 300
                    // indices at 0 and one of 150 at 300 become one draw of 450. A cell that
                    // matches the item after it is left to start an instanced batch of its own.
                    b.IndexCount += items[j]->IndexCount;
                    ++j;
                }
        }
        // A range is a single instance drawn with the first item's matrix, though it spans several
        // items; otherwise Count is the number of items.
        const bool isRange = b.IndexCount != first.IndexCount;
        b.Count = isRange ? 1 : static_cast<int>(j - i);
        b.SortDistance = first.SortDistance;
        b.BoxMin = first.BoxMin;
        b.BoxMax = first.BoxMax;
        for (size_t k = i; k < j; ++k) {
            if (!isRange || k == i)
                instances_.push_back(items[k]->World);
            b.SortDistance = std::min(b.SortDistance, items[k]->SortDistance);
            b.BoxMin = glm::min(b.BoxMin, items[k]->BoxMin);
            b.BoxMax = glm::max(b.BoxMax, items[k]->BoxMax);
            if (byMeshOnly)
                continue;
            // Only lights whose reach touches an instance are shaded for the batch.
            for (size_t l = 0; l < lights->size(); ++l) {
                const LocalLight& light = (*lights)[l];
                // Squared distances are compared, which spares a root: radius 2 and range 10 reach
                // 12, and a centre 11 away passes as 121 < 144. Light l sets bit l of a 32-bit
                // value, so lights may hold 32 at most.
                const float reach = items[k]->Radius + light.Position.w;
                const Vec3 d = items[k]->Centre - Vec3(light.Position);
                if (glm::dot(d, d) < reach * reach)
                    b.Lights |= 1u << l;
            }
        }
        out.push_back(b);
        i = j;
    }
}

void InstanceBatcher::Upload()
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Mat4)), instances_.data(), GL_STREAM_DRAW);
}

void InstanceBatcher::Draw(const MeshBatch& b, GLsizei& calls, long long& triangles)
{
    glBindVertexArray(b.First->Mesh->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t base = static_cast<size_t>(b.FirstInstance) * sizeof(Mat4);
    // A mat4 fills four vec4 attributes. They are pointed anew for each batch because this draw
    // call takes no first instance: with FirstInstance 10 the columns start at bytes 640, 656, 672
    // and 688. The pointers refer to the buffer bound at this moment, hence the bind above.
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(MeshCache::InstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<const void*>(base + a * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, b.IndexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(b.FirstIndex) * sizeof(uint32_t)), b.Count);
    ++calls;
    triangles += static_cast<long long>(b.IndexCount / 3) * b.Count;
}

} // namespace frontend
