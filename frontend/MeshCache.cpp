/*
 * Uploads a mesh into OpenGL buffers the first time it is asked for and returns the stored handles
 * after that. Entries are keyed by the mesh's address, with a weak pointer beside it to tell
 * whether that address still belongs to the same mesh. Uploading and freeing both call OpenGL, in
 * the destructor too, so the context must still be current then.
 */
#include "frontend/MeshCache.h"

#include <vector>

namespace frontend {

MeshCache::~MeshCache()
{
    for (auto& [ptr, e] : entries_)
        Free(e.Gpu);
}

void MeshCache::Free(GpuMesh& gpu)
{
    glDeleteVertexArrays(1, &gpu.Vao);
    glDeleteBuffers(1, &gpu.Vbo);
    glDeleteBuffers(1, &gpu.Ibo);
    gpu = {};
}

GpuMesh MeshCache::Upload(const engine::Mesh& mesh)
{
    // Interleaved: position 3, normal 3, colour 4, UV 2 floats.
    constexpr int stride = 12;
    const size_t n = mesh.VertexCount();
    std::vector<float> data(n * stride);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * stride];
        const auto& p = mesh.Positions()[i];
        const auto& nm = mesh.Normals()[i];
        const auto& c = mesh.Colors()[i];
        const auto& uv = mesh.Uvs()[i];
        d[0] = p.x, d[1] = p.y, d[2] = p.z;
        d[3] = nm.x, d[4] = nm.y, d[5] = nm.z;
        d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
        d[10] = uv.x, d[11] = uv.y;
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.Vao);
    glBindVertexArray(g.Vao);
    glGenBuffers(1, &g.Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.Ibo);
    // The vertex array records this binding, so it is made while the array is bound and not undone
    // before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    const GLsizei bytes = stride * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        // The byte offsets come out as 0, 12, 24 and 40 within a vertex of 48 bytes.
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<const void*>(offset));
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(InstanceAttribute + a);
        // A divisor of 1 steps these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(InstanceAttribute + a, 1);
    }
    glBindVertexArray(0);
    g.IndexCount = static_cast<GLsizei>(mesh.Indices().size());
    return g;
}

const GpuMesh& MeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh)
{
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // A new mesh can reuse a dead one's address; lock() then gives null, which differs from
        // the mesh passed in, and the stale buffers are replaced.
        if (it->second.Source.lock() == mesh)
            return it->second.Gpu;
        Free(it->second.Gpu);
        entries_.erase(it);
    }
    Entry e{mesh, Upload(*mesh)};
    return entries_.emplace(mesh.get(), e).first->second.Gpu;
}

void MeshCache::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.Source.expired()) {
            Free(it->second.Gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
