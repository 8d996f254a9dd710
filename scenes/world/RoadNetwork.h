#pragma once
#include "engine/MathTypes.h"
#include "scenes/world/BridgeData.h"
#include "scenes/world/RoadData.h"
#include "scenes/world/RoadHit.h"

#include <cstdint>
#include <vector>

namespace world {

// The map's roads as geometry: nearest-road queries and each road's height
// profile along its length (flat at the base height, lifted over bridges).
class RoadNetwork {
public:
    // The road surface sits this far above the flattened ground under it.
    static constexpr float ROAD_LIFT = 0.05f;

    RoadNetwork() = default;
    // Bridges must have RoadIndex and Station filled in (see ResolveBridge).
    RoadNetwork(std::vector<RoadData> roads, std::vector<BridgeData> bridges, float baseHeight);

    RoadHit Nearest(const engine::Vec2& p) const;
    // The closest point of one road.
    RoadHit Project(int road, const engine::Vec2& p) const;
    // Fills a bridge's RoadIndex and Station from its road name and centre;
    // false if the road does not exist.
    bool ResolveBridge(BridgeData& bridge) const;

    // Height of the road's centreline (without ROAD_LIFT) at a station. With
    // slack the ramps are read that many metres further from their bridge,
    // which gives a height never above the road for ground laid under it.
    float ProfileHeight(int road, float station, float slack = 0.0f) const;
    // The bridge whose deck or ramps cover this station, or -1.
    int BridgeAt(int road, float station, bool includeRamps) const;
    // The road's height at a ground point if the point is on a road.
    bool SurfaceHeight(const engine::Vec2& p, float& height) const;

    float RoadLength(int road) const { return lengths_[road]; }
    // The centreline as closed-up points (a loop repeats its first point).
    const std::vector<engine::Vec2>& Centreline(int road) const { return lines_[road]; }
    // The centreline point at a station (clamped to the road), and the unit
    // direction of travel there. Exact at any length, unlike a short Sample.
    engine::Vec2 PointAt(int road, float station) const;
    engine::Vec2 DirectionAt(int road, float station) const;
    // Centreline points with heights, at most step metres apart, between two stations.
    std::vector<engine::Vec3> Sample(int road, float from, float to, float step) const;
    const std::vector<RoadData>& Roads() const { return roads_; }
    const std::vector<BridgeData>& Bridges() const { return bridges_; }
    float BaseHeight() const { return baseHeight_; }

private:
    // The roads' segments in a grid of square cells over the map, each
    // segment listed in every cell its bounding box touches, so a nearest
    // query looks at the cells around the point, ring by ring, instead of
    // every segment. The answers are the ones a scan of every segment gives.
    struct SegmentRef {
        int Road = 0;
        int Segment = 0;   // from point Segment to Segment + 1
    };
    struct Best;
    void BuildGrid();
    // The closest point of segment i of a road (Road, Distance, Point,
    // Station, Direction); false for a segment of no length.
    bool SegmentHit(int road, size_t i, const engine::Vec2& p, RoadHit& hit) const;
    // Offers `best` the segments (of one road when road >= 0) in the cells
    // around the point, until no further cell can hold a better one; false
    // when that grew to more work than a scan.
    bool Search(const engine::Vec2& p, int road, Best& best) const;
    // Every segment looked at: for a point that is not finite, or far off.
    RoadHit ScanProject(int road, const engine::Vec2& p) const;
    RoadHit ScanNearest(const engine::Vec2& p) const;

    float WrappedDistance(int road, float a, float b) const;
    // The segment a station falls on: index i of the segment from point i - 1 to i.
    size_t SegmentAt(int road, float station) const;
    std::vector<RoadData> roads_;
    std::vector<BridgeData> bridges_;
    std::vector<std::vector<engine::Vec2>> lines_;
    std::vector<std::vector<float>> stations_;
    std::vector<float> lengths_;
    float baseHeight_ = 0.0f;
    float maxHalfWidth_ = 0.0f;
    engine::Vec2 gridOrigin_{0.0f};
    float cellSize_ = 1.0f;
    int columns_ = 0;
    int rows_ = 0;
    // Cell (x, z) at z * columns_ + x: its entries in cellStart_[c] to cellStart_[c + 1].
    std::vector<uint32_t> cellStart_;
    std::vector<SegmentRef> entries_;
};

} // namespace world
