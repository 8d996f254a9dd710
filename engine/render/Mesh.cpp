#include "engine/render/Mesh.h"

namespace engine {

namespace {

// A mesh is built by appending, so its arrays usually have room to spare; it
// lives as long as its scene, so the room is given back here.
template <class T>
std::vector<T> Exact(std::vector<T>&& v)
{
    v.shrink_to_fit();
    return std::move(v);
}

} // namespace

Mesh::Mesh(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> colors, std::vector<Vec2> uvs,
           std::vector<uint32_t> indices)
    : indices_(std::move(indices))
{
    const size_t n = positions.size();
    normals.resize(n, Vec3(0, 1, 0));
    colors.resize(n, Vec4(1.0f));
    uvs.resize(n, Vec2(0.0f));
    for (const Vec3& p : positions)
        bounds_.Add(p);
    vertices_ = std::make_shared<const Vertices>(
        Vertices{Exact(std::move(positions)), Exact(std::move(normals)), Exact(std::move(colors)), Exact(std::move(uvs))});
    KeepWholeTriangles();
}

Mesh::Mesh(const Mesh& source, std::vector<uint32_t> indices)
    : vertices_(source.vertices_), indices_(std::move(indices)), bounds_(source.bounds_)
{
    KeepWholeTriangles();
}

void Mesh::KeepWholeTriangles()
{
    // A broken index would read past the vertex buffers on the GPU; drop whole triangles.
    const size_t n = VertexCount();
    std::vector<uint32_t> kept;
    kept.reserve(indices_.size() - indices_.size() % 3);
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        if (indices_[i] < n && indices_[i + 1] < n && indices_[i + 2] < n)
            kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    kept.shrink_to_fit();
    indices_ = std::move(kept);
}

} // namespace engine
