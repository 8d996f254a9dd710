// The coarse form of a terrain chunk stands in for the full one far off: it
// must cover the same square with no hole or overlap, keep the border the
// full chunk has (or cracks open where the two meet) and cost far fewer
// triangles.
#include "frontend/TerrainChunkCache.h"

#include "engine/render/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

using engine::Vec3;
using frontend::TerrainChunkCache;

using Edge = std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>;

// Edges used by one triangle only: the outline of a mesh, by position.
std::map<Edge, int> Outline(const engine::Mesh& m)
{
    std::map<Edge, int> uses;
    const auto& p = m.Positions();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = p[idx[i + k]], b = p[idx[i + (k + 1) % 3]];
            auto ka = std::make_tuple(a.x, a.y, a.z), kb = std::make_tuple(b.x, b.y, b.z);
            if (kb < ka)
                std::swap(ka, kb);
            ++uses[{ka, kb}];
        }
    std::map<Edge, int> outline;
    for (const auto& [edge, n] : uses)
        if (n == 1)
            outline[edge] = 1;
    return outline;
}

// The area the mesh covers seen from above, and whether every triangle faces up.
std::pair<double, bool> AreaFromAbove(const engine::Mesh& m)
{
    double area = 0.0;
    bool isUp = true;
    const auto& p = m.Positions();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 n = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
        area += std::abs(n.y) * 0.5;
        isUp = isUp && n.y > 0.0f;
    }
    return {area, isUp};
}

TEST(TerrainChunkCacheTest, CoarseChunksCoverTheirSquareAndKeepTheFullBorder)
{
    // 70 samples: chunks of 32, 32 and 5 cells a side, so odd sizes and a
    // last grid line that is not an even one are both met.
    constexpr int Resolution = 70;
    constexpr float Cell = 4.0f;
    engine::Terrain terrain;
    terrain.SetGrid(Resolution, engine::Vec2(Cell * (Resolution - 1)));
    for (int z = 0; z < Resolution; ++z)
        for (int x = 0; x < Resolution; ++x)
            terrain.SetHeight(x, z, 6.0f * std::sin(static_cast<float>(x) * 0.7f) * std::cos(static_cast<float>(z) * 0.45f));
    const auto whole = terrain.BuildMesh();
    const auto full = TerrainChunkCache::Split(*whole, Resolution);
    const int cells = Resolution - 1;
    size_t i = 0;
    for (int cz = 0; cz < cells; cz += TerrainChunkCache::ChunkCells)
        for (int cx = 0; cx < cells; cx += TerrainChunkCache::ChunkCells, ++i) {
            const int nx = std::min(TerrainChunkCache::ChunkCells, cells - cx), nz = std::min(TerrainChunkCache::ChunkCells, cells - cz);
            SCOPED_TRACE(testing::Message() << "chunk at cell " << cx << ", " << cz << ", " << nx << " x " << nz);
            ASSERT_LT(i, full.size());
            const auto coarse = TerrainChunkCache::CutCoarseChunk(*whole, Resolution, cx, cz, nx, nz);
            if (nx < 4 || nz < 4) {
                EXPECT_FALSE(coarse);
                continue;
            }
            ASSERT_TRUE(coarse);
            const auto [fullArea, fullUp] = AreaFromAbove(*full[i]);
            const auto [area, isUp] = AreaFromAbove(*coarse);
            EXPECT_NEAR(area, static_cast<double>(nx) * nz * Cell * Cell, 1e-2);
            EXPECT_NEAR(area, fullArea, 1e-2);
            EXPECT_TRUE(isUp);
            EXPECT_EQ(Outline(*coarse), Outline(*full[i]));
            if (nx == TerrainChunkCache::ChunkCells && nz == TerrainChunkCache::ChunkCells) {
                EXPECT_LT(coarse->TriangleCount() * 3, full[i]->TriangleCount());
            }
        }
}

} // namespace
