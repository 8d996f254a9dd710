/*
 * Sorts the triangles of a wide mesh into ground cells and keeps the result per mesh. Get answers
 * from the cache and calls Cut on a miss; Cut itself touches no shared state. The cache holds its
 * source only weakly, so Collect can drop a split once the mesh is gone.
 */
#include "frontend/MeshSplitter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace frontend {

MeshSplitter::Split MeshSplitter::Cut(const std::shared_ptr<const engine::Mesh>& mesh, float cellSize)
{
    Split whole{nullptr, {Piece{0, static_cast<uint32_t>(mesh->Indices().size()), mesh->GetBounds()}}};
    const engine::Bounds& b = mesh->GetBounds();
    const engine::Vec3 size = b.Size();
    if (mesh->TriangleCount() < MinTriangles || (size.x <= cellSize * 2.0f && size.z <= cellSize * 2.0f))
        return whole;
    const auto& pos = mesh->Positions();
    const auto& idx = mesh->Indices();
    // A side of 200 with cells of 48 gives ceil(4.17) = 5 columns; a flat side of 0 still gets
    // one.
    const int columns = std::max(1, static_cast<int>(std::ceil(size.x / cellSize)));
    const int rows = std::max(1, static_cast<int>(std::ceil(size.z / cellSize)));
    const size_t triangles = mesh->TriangleCount();
    std::vector<uint32_t> cellOf(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const engine::Vec3 c = (pos[idx[t * 3]] + pos[idx[t * 3 + 1]] + pos[idx[t * 3 + 2]]) / 3.0f;
        // A centre on the far edge of a side of 192 would land in column 4 of 0..3, so it is
        // clamped.
        const int cx = std::clamp(static_cast<int>((c.x - b.Min.x) / cellSize), 0, columns - 1);
        const int cz = std::clamp(static_cast<int>((c.z - b.Min.z) / cellSize), 0, rows - 1);
        cellOf[t] = static_cast<uint32_t>(cz * columns + cx);
    }
    // Stable, so triangles keep their order (and so their overlap) within a cell.
    std::vector<uint32_t> order(triangles);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t c) { return cellOf[a] < cellOf[c]; });

    Split out;
    std::vector<uint32_t> indices;
    indices.reserve(idx.size());
    for (size_t k = 0; k < triangles; ++k) {
        const uint32_t t = order[k];
        // A piece opens only when the cell changes, so empty cells leave none.
        if (k == 0 || cellOf[t] != cellOf[order[k - 1]])
            out.Pieces.push_back(Piece{static_cast<uint32_t>(indices.size()), 0, {}});
        Piece& p = out.Pieces.back();
        for (int v = 0; v < 3; ++v) {
            indices.push_back(idx[t * 3 + v]);
            // Bounds take in whole triangles, so boxes of neighbouring cells may overlap but no
            // triangle sticks out of its own.
            p.LocalBounds.Add(pos[idx[t * 3 + v]]);
        }
        p.IndexCount += 3;
    }
    if (out.Pieces.size() <= 1)
        return whole;
    out.Mesh = std::make_shared<engine::Mesh>(*mesh, std::move(indices));
    return out;
}

const MeshSplitter::Split& MeshSplitter::Get(const std::shared_ptr<const engine::Mesh>& mesh)
{
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // Guards against a new mesh at a dead one's address.
        if (it->second.Source.lock() == mesh)
            return it->second.Result;
        entries_.erase(it);
    }
    return entries_.emplace(mesh.get(), Entry{mesh, Cut(mesh, CellSize)}).first->second.Result;
}

void MeshSplitter::Collect()
{
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.Source.expired() ? entries_.erase(it) : std::next(it);
}

} // namespace frontend
