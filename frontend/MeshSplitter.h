#pragma once
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace frontend {

// Scenery is often merged into one mesh that spans the whole level (every
// tree of a valley, every block of a town). Drawn whole, all of it goes
// through the vertex stage every frame and again for the shadow map, even
// the parts behind the camera. Such a mesh is cut here into square cells
// of its ground plane (by where each triangle's centre falls): the vertices
// stay shared, the indices are reordered cell by cell, and each cell keeps
// its index range and bounds so it can be culled alone. Neighbouring cells
// are neighbours in the index buffer too, so visible runs can be drawn as one.
class MeshSplitter {
public:
    // Meshes smaller than this across, or with fewer triangles, stay whole.
    static constexpr float CellSize = 48.0f;
    static constexpr size_t MinTriangles = 256;

    struct Piece {
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
        engine::Bounds LocalBounds;
    };
    struct Split {
        // The source's vertices (shared, not copied) with its indices reordered;
        // null when the source is drawn as it is (holding the source here
        // would keep it alive for ever).
        std::shared_ptr<const engine::Mesh> Mesh;
        std::vector<Piece> Pieces;
    };

    // The split of a mesh, made at its first use and kept while it lives.
    const Split& Get(const std::shared_ptr<const engine::Mesh>& mesh);
    // Forgets the splits of meshes that no longer exist.
    void Collect();

    static Split Cut(const std::shared_ptr<const engine::Mesh>& mesh, float cellSize);

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> Source;
        Split Result;
    };
    std::unordered_map<const engine::Mesh*, Entry> entries_;
};

} // namespace frontend
