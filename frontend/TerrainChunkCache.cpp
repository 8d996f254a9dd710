#include "frontend/TerrainChunkCache.h"

#include "engine/render/Terrain.h"

#include <algorithm>
#include <unordered_map>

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
        const auto whole = terrain.BuildMesh();
        e.Meshes = Split(*whole, terrain.Resolution());
        e.Coarse = SplitCoarse(*whole, terrain.Resolution(), e.Meshes.size());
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

std::vector<std::shared_ptr<const engine::Mesh>> TerrainChunkCache::SplitCoarse(const engine::Mesh& whole, int resolution,
                                                                                size_t chunks)
{
    std::vector<std::shared_ptr<const engine::Mesh>> coarse(chunks);
    if (static_cast<int>(whole.VertexCount()) != resolution * resolution)
        return coarse;
    const int cells = resolution - 1;
    size_t i = 0;
    for (int cz = 0; cz < cells; cz += ChunkCells)
        for (int cx = 0; cx < cells; cx += ChunkCells, ++i)
            if (i < chunks)
                coarse[i] = CutCoarseChunk(whole, resolution, cx, cz, std::min(ChunkCells, cells - cx), std::min(ChunkCells, cells - cz));
    return coarse;
}

std::shared_ptr<const engine::Mesh> TerrainChunkCache::CutCoarseChunk(const engine::Mesh& whole, int resolution, int cx, int cz,
                                                                      int nx, int nz)
{
    // Too narrow to lose any lines.
    if (nx < 4 || nz < 4)
        return nullptr;
    // The grid lines kept inside: every other one and the chunk's last. The
    // border keeps all its vertices, so it meets a full neighbour (or
    // another coarse one) edge for edge and no crack opens between them.
    const auto lines = [](int n) {
        std::vector<int> l;
        for (int i = 0; i < n; i += 2)
            l.push_back(i);
        l.push_back(n);
        return l;
    };
    const std::vector<int> xs = lines(nx), zs = lines(nz);
    std::vector<Vec3> pos, nrm;
    std::vector<Vec4> col;
    std::vector<Vec2> uv;
    std::unordered_map<int, uint32_t> local;   // full chunk vertex (z * (nx + 1) + x) -> ours
    const auto vertex = [&](int x, int z) {
        const auto [it, isNew] = local.try_emplace(z * (nx + 1) + x, static_cast<uint32_t>(pos.size()));
        if (isNew) {
            const size_t v = static_cast<size_t>(cz + z) * resolution + (cx + x);
            pos.push_back(whole.Positions()[v]);
            nrm.push_back(whole.Normals()[v]);
            col.push_back(whole.Colors()[v]);
            uv.push_back(whole.Uvs()[v]);
        }
        return it->second;
    };
    std::vector<uint32_t> idx;
    std::vector<uint32_t> ring;
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const int x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            // The cell's outline, corner by corner, with every vertex of the
            // sides that lie on the chunk's border.
            ring.clear();
            for (int x = x0; x < x1; x += z0 == 0 ? 1 : x1 - x0)
                ring.push_back(vertex(x, z0));
            for (int z = z0; z < z1; z += x1 == nx ? 1 : z1 - z0)
                ring.push_back(vertex(x1, z));
            for (int x = x1; x > x0; x -= z1 == nz ? 1 : x1 - x0)
                ring.push_back(vertex(x, z1));
            for (int z = z1; z > z0; z -= x0 == 0 ? 1 : z1 - z0)
                ring.push_back(vertex(x0, z));
            // A fan from the corner that touches no border side (the chunk is
            // at least two cells wide, so there is one): no triangle is flat.
            const uint32_t corners[4] = {vertex(x0, z0), vertex(x1, z0), vertex(x1, z1), vertex(x0, z1)};
            const bool onBorder[4] = {z0 == 0 || x0 == 0, z0 == 0 || x1 == nx, z1 == nz || x1 == nx, z1 == nz || x0 == 0};
            int corner = 0;
            while (corner < 3 && onBorder[corner])
                ++corner;
            const size_t start = static_cast<size_t>(std::find(ring.begin(), ring.end(), corners[corner]) - ring.begin());
            for (size_t k = 1; k + 1 < ring.size(); ++k)
                idx.insert(idx.end(), {ring[start], ring[(start + k) % ring.size()], ring[(start + k + 1) % ring.size()]});
        }
    // Facing up, as in CutChunk.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 n = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
        if (glm::dot(n, nrm[idx[i]]) < 0.0f)
            std::swap(idx[i + 1], idx[i + 2]);
    }
    return std::make_shared<engine::Mesh>(std::move(pos), std::move(nrm), std::move(col), std::move(uv), std::move(idx));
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
