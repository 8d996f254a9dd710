#include "frontend/TerrainChunkCache.h"

#include "engine/render/Terrain.h"

#include <algorithm>

namespace frontend {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

const TerrainChunkCache::Chunks& TerrainChunkCache::Get(const engine::Terrain& terrain)
{
    Chunks& e = entries_[&terrain];
    if (e.Life.lock() != terrain.Life() || e.Version != terrain.Version() || e.Meshes.empty()) {
        e.Life = terrain.Life();
        e.Version = terrain.Version();
        e.Meshes = Split(*terrain.BuildMesh(), terrain.Resolution());
        auto [lo, hi] = std::minmax_element(terrain.Heights().begin(), terrain.Heights().end());
        e.HeightRange = {*lo, *hi};
    }
    return e;
}

void TerrainChunkCache::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.Life.expired() ? entries_.erase(it) : std::next(it);
}

std::vector<std::shared_ptr<const engine::Mesh>> TerrainChunkCache::Split(const engine::Mesh& whole, int resolution)
{
    // The whole surface is built once (so normals are right across chunk
    // edges) and its vertex grid is then cut into squares that share their
    // border vertices.
    if (static_cast<int>(whole.VertexCount()) != resolution * resolution)
        return {std::make_shared<engine::Mesh>(whole.Positions(), whole.Normals(), whole.Colors(), whole.Uvs(), whole.Indices())};
    std::vector<std::shared_ptr<const engine::Mesh>> chunks;
    const int cells = resolution - 1;
    for (int cz = 0; cz < cells; cz += ChunkCells)
        for (int cx = 0; cx < cells; cx += ChunkCells)
            chunks.push_back(
                CutChunk(whole, resolution, cx, cz, std::min(ChunkCells, cells - cx), std::min(ChunkCells, cells - cz)));
    return chunks;
}

std::shared_ptr<const engine::Mesh> TerrainChunkCache::CutChunk(const engine::Mesh& whole, int resolution, int cx, int cz,
                                                                int nx, int nz)
{
    std::vector<Vec3> pos, nrm;
    std::vector<Vec4> col;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            const size_t v = static_cast<size_t>(cz + z) * resolution + (cx + x);
            pos.push_back(whole.Positions()[v]);
            nrm.push_back(whole.Normals()[v]);
            col.push_back(whole.Colors()[v]);
            uv.push_back(whole.Uvs()[v]);
        }
    // Same winding as the whole mesh: copy the orientation of its first triangle.
    const auto& wi = whole.Indices();
    const bool flipped = wi.size() >= 3 && wi[1] == static_cast<uint32_t>(resolution) + 1;
    const uint32_t row = static_cast<uint32_t>(nx + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(nz); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(nx); ++x) {
            const uint32_t a = z * row + x, b = a + 1, c = a + row + 1, d = a + row;
            if (flipped)
                idx.insert(idx.end(), {a, c, b, a, d, c});
            else
                idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    // Keep each triangle facing up, whatever the source's order was.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 n = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
        if (glm::dot(n, nrm[idx[i]]) < 0.0f)
            std::swap(idx[i + 1], idx[i + 2]);
    }
    return std::make_shared<engine::Mesh>(std::move(pos), std::move(nrm), std::move(col), std::move(uv), std::move(idx));
}

} // namespace frontend
