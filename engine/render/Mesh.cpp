#include "engine/render/Mesh.h"

namespace engine {

Mesh::Mesh(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec4> colors, std::vector<Vec2> uvs,
           std::vector<uint32_t> indices)
    : positions_(std::move(positions)), normals_(std::move(normals)), colors_(std::move(colors)),
      uvs_(std::move(uvs)), indices_(std::move(indices))
{
    const size_t n = positions_.size();
    normals_.resize(n, Vec3(0, 1, 0));
    colors_.resize(n, Vec4(1.0f));
    uvs_.resize(n, Vec2(0.0f));
    // A broken index would read past the vertex buffers on the GPU; drop whole triangles.
    std::vector<uint32_t> kept;
    kept.reserve(indices_.size());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        if (indices_[i] < n && indices_[i + 1] < n && indices_[i + 2] < n)
            kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    indices_ = std::move(kept);
    for (const Vec3& p : positions_)
        bounds_.Add(p);
}

} // namespace engine
