#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btQuantizedBvh;
struct btQuantizedBvhNode;
class btTriangleCallback;
class btVector3;

namespace engine {

// The leaves of a mesh's bounding-volume tree filed in a grid over the
// mesh's ground plane (x and z of its own space), so that a query near one
// spot looks at the few triangles there instead of walking the tree from its
// root. Bullet's walk reports every leaf whose box passes its tests, in the
// order the leaves lie in the tree; the grid finds a superset of those leaves,
// keeps them in that same order and applies the very same tests to each, so
// the triangle callback sees exactly the calls the walk would have made (a
// leaf that passes has every box above it in the tree pass too, since each
// holds the boxes below it). A wheel's ray on a big ground mesh used to visit
// some forty nodes to reach the two triangles under it.
//
// Built once from a built, quantized tree, never changed after; reading it
// from several threads at a time is safe (scratch space is per thread). The
// cells hold the leaves' places in the tree's own node array, which it reads.
class TriangleGrid {
public:
    explicit TriangleGrid(btBvhTriangleMeshShape& mesh);
    ~TriangleGrid();
    TriangleGrid(const TriangleGrid&) = delete;
    TriangleGrid& operator=(const TriangleGrid&) = delete;

    // False when the mesh is not of the kind filed here (an unquantized tree,
    // several parts, 16-bit indices); the calls below then go to Bullet.
    bool IsUsable() const { return usable_; }
    size_t MemoryBytes() const;

    // The same triangle calls, in the same order, as
    // mesh.performRaycast(&callback, from, to) (the ray in the mesh's space).
    void Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;
    // The same triangle calls, in the same order, as
    // mesh.processAllTriangles(&callback, aabbMin, aabbMax).
    void ProcessOverlapping(btTriangleCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) const;

private:
    // The leaves (their places in the node array, ascending, each once) in
    // the cells a ray's ground track or a box touches that `keep` lets
    // through; false when that is so many cells that the tree's own walk is
    // the cheaper way.
    // `heights` is the query's quantized height range: a cell none of whose
    // leaves reaches into it is passed over whole.
    struct Heights {
        unsigned short Low, High;
    };
    template <typename Keep>
    bool CellsAlongRay(float fromX, float fromZ, float toX, float toZ, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const;
    template <typename Keep>
    bool CellsInBox(float minX, float minZ, float maxX, float maxZ, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const;
    template <typename Keep>
    void AddRow(int row, float x0, float x1, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const;
    int Column(float x) const;
    int Row(float z) const;
    void Report(btTriangleCallback& callback, const btQuantizedBvhNode& leaf) const;

    btBvhTriangleMeshShape& mesh_;
    const btQuantizedBvh* tree_ = nullptr;
    const btQuantizedBvhNode* nodes_ = nullptr;
    bool usable_ = false;
    const unsigned char* vertexBase_ = nullptr;
    int vertexStride_ = 0;
    const unsigned char* indexBase_ = nullptr;
    int indexStride_ = 0;
    float scaling_[3] = {1, 1, 1};   // the mesh interface's own scaling

    float originX_ = 0, originZ_ = 0;
    float inverseCell_ = 1;
    float cellSize_ = 1;
    float pad_ = 0;                     // slack around a query, metres
    int columns_ = 0, rows_ = 0;
    std::vector<uint32_t> cellStart_;   // columns_ * rows_ + 1 offsets into cellLeaves_
    std::vector<uint32_t> cellLeaves_;  // node places, ascending within a cell
    std::vector<Heights> cellHeights_;  // the lowest quantized bottom and highest top of each cell's leaves
};

} // namespace engine
