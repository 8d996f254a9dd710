#pragma once
#include "engine/render/Mesh.h"
#include "frontend/GlApi.h"

#include <memory>
#include <unordered_map>

namespace frontend {

// Vertex and index buffers of a mesh on the GPU.
struct GpuMesh {
    GLuint Vao = 0;
    GLuint Vbo = 0;
    GLuint Ibo = 0;
    GLsizei IndexCount = 0;
};

// Meshes are never changed once built, so each one is uploaded once and kept
// for as long as the Mesh object lives.
//
// Vertex layout (attribute locations): 0 position, 1 normal, 2 colour, 3 UV;
// 4..7 are left for the per-instance model matrix the renderer points at its
// own buffer before each draw.
class MeshCache {
public:
    static constexpr GLuint InstanceAttribute = 4;

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const GpuMesh& Get(const std::shared_ptr<const engine::Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Collect();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> Source;
        GpuMesh Gpu;
    };
    static GpuMesh Upload(const engine::Mesh& mesh);
    static void Free(GpuMesh& gpu);
    std::unordered_map<const engine::Mesh*, Entry> entries_;
};

} // namespace frontend
