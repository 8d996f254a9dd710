#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Terrain;
struct LifeToken;
} // namespace engine

namespace frontend {

// A terrain's surface cut into square chunks, so the parts behind the camera
// are culled. Kept per terrain and rebuilt only when its heights or layers
// change (its version) or a new terrain takes the address of a freed one.
class TerrainChunkCache {
public:
    // Terrain cells per chunk side.
    static constexpr int ChunkCells = 32;

    struct Chunks {
        std::weak_ptr<engine::LifeToken> Life;
        int Version = -1;
        std::vector<std::shared_ptr<const engine::Mesh>> Meshes;
        // Each chunk from every other row and column, for the distance (see
        // CutCoarseChunk); null where there is none.
        std::vector<std::shared_ptr<const engine::Mesh>> Coarse;
        engine::Vec2 HeightRange{0.0f, 1.0f};
    };

    const Chunks& Get(const engine::Terrain& terrain);
    // Forgets the chunks of terrains that no longer exist.
    void Collect();

    // The whole surface cut into squares of ChunkCells; a mesh that is not a
    // `resolution` x `resolution` grid comes back whole.
    static std::vector<std::shared_ptr<const engine::Mesh>> Split(const engine::Mesh& whole, int resolution);

    // The chunk of `whole` from cell (cx, cz), nx by nz cells, drawn from every
    // other grid line inside (and its last) and every vertex along its
    // border, so it joins its neighbours without cracks. Null for a chunk
    // under four cells either way.
    static std::shared_ptr<const engine::Mesh> CutCoarseChunk(const engine::Mesh& whole, int resolution, int cx, int cz,
                                                              int nx, int nz);

private:
    static std::vector<std::shared_ptr<const engine::Mesh>> SplitCoarse(const engine::Mesh& whole, int resolution, size_t chunks);
    // The nx by nz cells from cell (cx, cz) of the whole grid, as a mesh of their own.
    static std::shared_ptr<const engine::Mesh> CutChunk(const engine::Mesh& whole, int resolution, int cx, int cz, int nx,
                                                        int nz);
    std::unordered_map<const engine::Terrain*, Chunks> entries_;
};

} // namespace frontend
