/*
 * Files a mesh tree's leaves in a flat x-z grid and answers ray and box queries from the cells
 * they touch. The constructor checks that the mesh is of a kind it can mirror, sizes the cells,
 * then files each leaf in every cell its padded box covers. A query gathers leaves that pass the
 * tree's own quantized tests, puts them in tree order, and only then hands their triangles to the
 * callback. When the grid is unusable or a query is too wide, the whole query goes to Bullet
 * instead, before anything has been reported.
 */
#include "engine/physics/TriangleGrid.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The tree's node count and traversal mode are protected; a member pointer
// taken through a derived class reads them on any tree.
struct TreeFields : btQuantizedBvh {
    static int NodeCount(const btQuantizedBvh& tree) { return tree.*(&TreeFields::m_curNodeIndex); }
    static btTraversalMode Mode(const btQuantizedBvh& tree) { return tree.*(&TreeFields::m_traversalMode); }
};

// More cells than this in a query and the tree's walk is used instead.
constexpr int MaxCellsAcross = 48;

// Per-thread scratch for the leaves found, taken for the length of a query
// (so a callback that asks again gets a list of its own).
struct Scratch {
    std::vector<uint32_t> List;
    // One list per thread, kept between queries so that its storage is reused instead of allocated
    // again.
    static std::vector<uint32_t>& Spare()
    {
        thread_local std::vector<uint32_t> spare;
        return spare;
    }
    // Swapping leaves an empty list as the spare, which is what a nested query on this thread then
    // picks up. The clear is needed because lists are handed back with their old contents.
    Scratch()
    {
        List.swap(Spare());
        List.clear();
    }
    ~Scratch() { List.swap(Spare()); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// A leaf whose box spans several cells is found once in each. Places are positions in the node
// array, so sorting them restores tree order: 7, 3, 7 becomes 3, 7.
void SortUnique(std::vector<uint32_t>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

TriangleGrid::TriangleGrid(btBvhTriangleMeshShape& mesh) : mesh_(mesh)
{
    btOptimizedBvh* tree = mesh.getOptimizedBvh();
    btStridingMeshInterface* data = mesh.getMeshInterface();
    // Each early return from here on leaves usable_ false, which sends every query to Bullet. Only
    // the stackless walk is accepted because its tests and order are the ones copied below.
    if (!tree || !tree->isQuantized() || !data || data->getNumSubParts() != 1 || TreeFields::Mode(*tree) != btQuantizedBvh::TRAVERSAL_STACKLESS)
        return;
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    // These pointers are kept after the unlock, so the mesh's vertex and index arrays must stay in
    // place for as long as the grid is used.
    data->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase, indexStride, faceCount,
                                           indexType, 0);
    data->unLockReadOnlyVertexBase(0);
    if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER)
        return;
    const int nodeCount = TreeFields::NodeCount(*tree);
    QuantizedNodeArray& nodes = tree->getQuantizedNodeArray();
    if (nodeCount <= 0 || nodeCount > nodes.size())
        return;
    tree_ = tree;
    // Points straight into the tree's own array: rebuilding the tree would leave this pointer and
    // every filed place stale.
    nodes_ = &nodes[0];
    vertexBase_ = vertexBase;
    vertexStride_ = vertexStride;
    indexBase_ = indexBase;
    indexStride_ = indexStride;
    scaling_[0] = data->getScaling().getX();
    scaling_[1] = data->getScaling().getY();
    scaling_[2] = data->getScaling().getZ();

    // The leaves' boxes as the tree's tests see them, and their extent.
    std::vector<uint32_t> leaves;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (int i = 0; i < nodeCount; ++i) {
        if (!nodes_[i].isLeafNode())
            continue;
        const btVector3 lo = tree_->unQuantize(nodes_[i].m_quantizedAabbMin);
        const btVector3 hi = tree_->unQuantize(nodes_[i].m_quantizedAabbMax);
        // The first leaf sets the extent outright; starting from the zeros above would stretch the
        // grid to the origin for a mesh that lies far from it.
        if (leaves.empty()) {
            minX = lo.x(), maxX = hi.x(), minZ = lo.z(), maxZ = hi.z();
        } else {
            minX = std::min(minX, lo.x()), maxX = std::max(maxX, hi.x());
            minZ = std::min(minZ, lo.z()), maxZ = std::max(maxZ, hi.z());
        }
        leaves.push_back(static_cast<uint32_t>(i));
    }
    if (leaves.empty() || !std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ))
        return;
    // A few quanta of the tree's boxes and some float rounding: a box the
    // tree's tests let through lies within this of what the cells hold.
    const btVector3 quantum = tree_->unQuantize(std::array<unsigned short, 3>{1, 1, 1}.data()) -
                              tree_->unQuantize(std::array<unsigned short, 3>{0, 0, 0}.data());
    const float reach = std::max({std::abs(minX), std::abs(maxX), std::abs(minZ), std::abs(maxZ), 1.0f});
    // The last term grows with the coordinates because float rounding does. With a quantum of 0.01
    // and a reach of 1000 the pad is 0.04 + 0.02 + 0.01 = 0.07.
    pad_ = 4.0f * std::max(quantum.x(), quantum.z()) + 0.02f + reach * 1e-5f;

    // About two leaves a cell over the mesh's extent.
    const float width = std::max(maxX - minX, 1.0f);
    const float depth = std::max(maxZ - minZ, 1.0f);
    // 20000 leaves over 1000 by 1000 want 10000 cells, so the side is sqrt(1000000 / 10000) = 10.
    // The floor of 0.25 keeps tiny dense meshes from getting needlessly fine cells.
    cellSize_ = std::max(std::sqrt(width * depth / std::max(static_cast<float>(leaves.size()) * 0.5f, 1.0f)), 0.25f);
    // Bounds the table for long thin meshes: a width of 10000 forces cells of at least about 4.9,
    // however many leaves there are.
    cellSize_ = std::max({cellSize_, width / 2048.0f, depth / 2048.0f});
    inverseCell_ = 1.0f / cellSize_;
    // The origin moves out by the pad so that the padded box of the outermost leaf still starts
    // inside the first cell.
    originX_ = minX - pad_;
    originZ_ = minZ - pad_;
    // The cast drops the fraction and the one added covers the partly filled last column: width
    // 100, pad 0.05 and cells of 10 give 10.01, so 11 columns.
    columns_ = static_cast<int>((width + 2 * pad_) * inverseCell_) + 1;
    rows_ = static_cast<int>((depth + 2 * pad_) * inverseCell_) + 1;

    // Two passes: count each cell's leaves, then file them in tree order.
    auto eachCell = [&](uint32_t node, auto&& visit) {
        const btVector3 lo = tree_->unQuantize(nodes_[node].m_quantizedAabbMin);
        const btVector3 hi = tree_->unQuantize(nodes_[node].m_quantizedAabbMax);
        const int c0 = Column(lo.x() - pad_), c1 = Column(hi.x() + pad_);
        const int r0 = Row(lo.z() - pad_), r1 = Row(hi.z() + pad_);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                visit(static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c));
    };
    // Counts go one place to the right so that the running sum turns them into start offsets.
    // Cells with 2, 0 and 3 leaves give 0, 2, 0, 3 and then 0, 2, 2, 5; cell i owns the range from
    // entry i up to entry i + 1.
    cellStart_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_) + 1, 0);
    for (uint32_t node : leaves)
        eachCell(node, [&](size_t cell) { ++cellStart_[cell + 1]; });
    for (size_t i = 1; i < cellStart_.size(); ++i)
        cellStart_[i] += cellStart_[i - 1];
    // The last offset is the number of filings, which exceeds the number of leaves when boxes span
    // cells.
    cellLeaves_.resize(cellStart_.back());
    // A write position for each cell, advanced as it fills. Leaves are visited in ascending order,
    // so each cell's list ends up ascending too.
    std::vector<uint32_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t node : leaves)
        eachCell(node, [&](size_t cell) { cellLeaves_[filled[cell]++] = node; });
    // Starts inverted, lowest at the maximum and highest at zero, so the first leaf filed replaces
    // both.
    cellHeights_.assign(cellStart_.size() - 1, Heights{0xffff, 0});
    for (uint32_t node : leaves)
        eachCell(node, [&](size_t cell) {
            Heights& h = cellHeights_[cell];
            h.Low = std::min(h.Low, nodes_[node].m_quantizedAabbMin[1]);
            h.High = std::max(h.High, nodes_[node].m_quantizedAabbMax[1]);
        });
    // Set last, once all the tables are complete.
    usable_ = true;
}

TriangleGrid::~TriangleGrid() = default;

size_t TriangleGrid::MemoryBytes() const
{
    return cellStart_.capacity() * sizeof(uint32_t) + cellLeaves_.capacity() * sizeof(uint32_t) + cellHeights_.capacity() * sizeof(Heights);
}

namespace {

// floor(c) clamped to 0 .. last, without the floor (a library call here):
// floor(c) <= 0 exactly when c < 1, floor(c) >= last exactly when c >= last
// (a whole number), and between them the cast's truncation is the floor.
int ClampedFloor(float c, int last)
{
    // Written as a negated comparison so that NaN also gives 0 and never reaches the cast. With
    // last = 10, a c of 3.7 gives 3 and 12.2 gives 10.
    if (!(c >= 1.0f))
        return 0;
    return c >= static_cast<float>(last) ? last : static_cast<int>(c);
}

} // namespace

// Positions beyond the mesh land in an edge column, so such a query still looks at edge cells and
// relies on the leaf tests to reject what is there.
int TriangleGrid::Column(float x) const { return ClampedFloor((x - originX_) * inverseCell_, columns_ - 1); }

int TriangleGrid::Row(float z) const { return ClampedFloor((z - originZ_) * inverseCell_, rows_ - 1); }

// Appends the leaves that pass from the cells between x0 and x1 in one row. It may add a leaf more
// than once; the callers remove repeats when they visited more than one cell.
template <typename Keep>
void TriangleGrid::AddRow(int row, float x0, float x1, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const
{
    const size_t base = static_cast<size_t>(row) * static_cast<size_t>(columns_);
    const size_t first = base + static_cast<size_t>(Column(x0));
    const size_t last = base + static_cast<size_t>(Column(x1));
    for (size_t cell = first; cell <= last; ++cell) {
        // The tree's box test fails for every leaf of a cell whose leaves all
        // lie above or below the query.
        const Heights h = cellHeights_[cell];
        if (h.High < heights.Low || h.Low > heights.High)
            continue;
        const uint32_t* end = cellLeaves_.data() + cellStart_[cell + 1];
        for (const uint32_t* p = cellLeaves_.data() + cellStart_[cell]; p != end; ++p)
            if (keep(nodes_[*p]))
                out.push_back(*p);
    }
}

template <typename Keep>
bool TriangleGrid::CellsInBox(float minX, float minZ, float maxX, float maxZ, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const
{
    // NaN, infinite or inverted bounds are declined, which leaves the answer to Bullet's own walk.
    if (!(std::isfinite(minX) && std::isfinite(minZ) && std::isfinite(maxX) && std::isfinite(maxZ)) || minX > maxX || minZ > maxZ)
        return false;
    const int r0 = Row(minZ - pad_), r1 = Row(maxZ + pad_);
    const int c0 = Column(minX - pad_), c1 = Column(maxX + pad_);
    // The difference is one less than the number of cells, so 48 across is still accepted and 49
    // is not.
    if (r1 - r0 >= MaxCellsAcross || c1 - c0 >= MaxCellsAcross)
        return false;
    for (int r = r0; r <= r1; ++r)
        AddRow(r, minX - pad_, maxX + pad_, heights, keep, out);
    // A single cell already lists each leaf once and in order, so the sort can be skipped.
    if (r0 != r1 || c0 != c1)
        SortUnique(out);
    return true;
}

// Follows the ray's x-z projection row by row, narrowing each row to the columns the track crosses
// there. A slanting ray thus visits a strip of cells instead of its whole bounding rectangle.
template <typename Keep>
bool TriangleGrid::CellsAlongRay(float fromX, float fromZ, float toX, float toZ, Heights heights, const Keep& keep, std::vector<uint32_t>& out) const
{
    if (!(std::isfinite(fromX) && std::isfinite(fromZ) && std::isfinite(toX) && std::isfinite(toZ)))
        return false;
    const float minX = std::min(fromX, toX) - pad_, maxX = std::max(fromX, toX) + pad_;
    const float minZ = std::min(fromZ, toZ) - pad_, maxZ = std::max(fromZ, toZ) + pad_;
    const int r0 = Row(minZ), r1 = Row(maxZ);
    const int c0 = Column(minX), c1 = Column(maxX);
    if (r1 - r0 >= MaxCellsAcross || c1 - c0 >= MaxCellsAcross)
        return false;
    const float dx = toX - fromX;
    const float dz = toZ - fromZ;
    for (int r = r0; r <= r1; ++r) {
        float x0 = minX, x1 = maxX;
        // With one row there is nothing to narrow, and a nearly constant z would make the
        // divisions below blow up; both cases take the full x span.
        if (r0 != r1 && std::abs(dz) > 1e-6f) {
            // Where the track is inside this row's band (widened by the pad).
            const float z0 = originZ_ + static_cast<float>(r) * cellSize_ - pad_;
            const float z1 = z0 + cellSize_ + 2.0f * pad_;
            // Fractions of the ray at which it enters and leaves the band. Leaving out the pad, a
            // ray from (0, 0) to (10, 20) meets the band z 10 to 20 at 0.5 and 1, so x runs from 5
            // to 10.
            float t0 = (z0 - fromZ) / dz, t1 = (z1 - fromZ) / dz;
            // A ray running towards lower z meets the far edge first.
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0f);
            t1 = std::min(t1, 1.0f);
            // The segment starts after the band or ends before it, so this row has nothing to add.
            if (t0 > t1)
                continue;
            const float xa = fromX + dx * t0, xb = fromX + dx * t1;
            x0 = std::min(xa, xb) - pad_;
            x1 = std::max(xa, xb) + pad_;
        }
        AddRow(r, x0, x1, heights, keep, out);
    }
    if (r0 != r1 || c0 != c1)
        SortUnique(out);
    return true;
}

void TriangleGrid::Report(btTriangleCallback& callback, const btQuantizedBvhNode& leaf) const
{
    // The triangle as the tree's node callback reads it (btBvhTriangleMeshShape).
    const int triangleIndex = leaf.getTriangleIndex();
    // Strides are in bytes, so the offset is applied to the byte pointer before the cast. Three
    // 32-bit indices are read, which is why the constructor turns away other index types.
    const auto* index = reinterpret_cast<const unsigned int*>(indexBase_ + triangleIndex * indexStride_);
    btVector3 triangle[3];
    for (int j = 2; j >= 0; j--) {
        const int vertex = static_cast<int>(index[j]);
        const auto* v = reinterpret_cast<const float*>(vertexBase_ + vertex * vertexStride_);
        triangle[j] = btVector3(v[0] * scaling_[0], v[1] * scaling_[1], v[2] * scaling_[2]);
    }
    callback.processTriangle(triangle, leaf.getPartId(), triangleIndex);
}

void TriangleGrid::Raycast(btTriangleCallback& callback, const btVector3& raySource, const btVector3& rayTarget) const
{
    if (!usable_) {
        mesh_.performRaycast(&callback, raySource, rayTarget);
        return;
    }
    // The tests exactly as the tree's walk sets them up and makes them
    // (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay, no box cast).
    // They depend on the leaf and the ray alone, so they can be made while
    // the leaves are gathered, before they are put in order.
    const btVector3 aabbMin(0, 0, 0);
    const btVector3 aabbMax(0, 0, 0);
    btVector3 rayDirection = (rayTarget - raySource);
    rayDirection.normalize();
    // With a unit direction this is the ray's length, so boxes beyond its end are rejected: from y
    // = 10 straight down to 0 it is 10.
    const btScalar lambdaMax = rayDirection.dot(rayTarget - raySource);
    // The direction becomes its reciprocal for the slab test. An axis the ray does not move along
    // gets a large finite number, as a division by zero would give infinity.
    rayDirection[0] = rayDirection[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[0];
    rayDirection[1] = rayDirection[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[1];
    rayDirection[2] = rayDirection[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[2];
    const unsigned int sign[3] = {rayDirection[0] < 0.0, rayDirection[1] < 0.0, rayDirection[2] < 0.0};
    btVector3 rayAabbMin = raySource;
    btVector3 rayAabbMax = raySource;
    rayAabbMin.setMin(rayTarget);
    rayAabbMax.setMax(rayTarget);
    rayAabbMin += aabbMin;
    rayAabbMax += aabbMax;
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    // The last argument rounds the low corner down and the high corner up, so quantizing never
    // shrinks the query.
    tree_->quantizeWithClamp(queryMin, rayAabbMin, 0);
    tree_->quantizeWithClamp(queryMax, rayAabbMax, 1);
    auto passes = [&](const btQuantizedBvhNode& leaf) {
        // The integer test goes first because it is cheap and spares the unquantizing and slab
        // test for leaves that are out of range.
        if (!testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, leaf.m_quantizedAabbMin, leaf.m_quantizedAabbMax))
            return false;
        btScalar param = 1.0;
        btVector3 bounds[2];
        bounds[0] = tree_->unQuantize(leaf.m_quantizedAabbMin);
        bounds[1] = tree_->unQuantize(leaf.m_quantizedAabbMax);
        bounds[0] -= aabbMax;
        bounds[1] -= aabbMin;
        return btRayAabb2(raySource, rayDirection, sign, bounds, param, 0.0f, lambdaMax);
    };
    Scratch found;
    // A false return comes before any leaf is gathered or reported, so handing the ray to Bullet
    // cannot repeat a triangle.
    if (!CellsAlongRay(raySource.x(), raySource.z(), rayTarget.x(), rayTarget.z(), Heights{queryMin[1], queryMax[1]}, passes, found.List)) {
        mesh_.performRaycast(&callback, raySource, rayTarget);
        return;
    }
    // Reporting waits until the list is complete and sorted, since the callback may depend on the
    // order of its calls.
    for (uint32_t place : found.List)
        Report(callback, nodes_[place]);
}

void TriangleGrid::ProcessOverlapping(btTriangleCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    if (!usable_) {
        mesh_.processAllTriangles(&callback, aabbMin, aabbMax);
        return;
    }
    // As btQuantizedBvh::reportAabbOverlappingNodex with the stackless walk.
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    tree_->quantizeWithClamp(queryMin, aabbMin, 0);
    tree_->quantizeWithClamp(queryMax, aabbMax, 1);
    // Only boxes are compared, so the callback can receive a triangle that does not itself touch
    // the query box.
    auto overlaps = [&](const btQuantizedBvhNode& leaf) {
        return testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, leaf.m_quantizedAabbMin, leaf.m_quantizedAabbMax) != 0;
    };
    Scratch found;
    if (!CellsInBox(aabbMin.x(), aabbMin.z(), aabbMax.x(), aabbMax.z(), Heights{queryMin[1], queryMax[1]}, overlaps, found.List)) {
        mesh_.processAllTriangles(&callback, aabbMin, aabbMax);
        return;
    }
    for (uint32_t place : found.List)
        Report(callback, nodes_[place]);
}

} // namespace engine
