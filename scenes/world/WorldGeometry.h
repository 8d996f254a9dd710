#pragma once
#include "engine/render/Mesh.h"
#include "scenes/world/DressingInstance.h"
#include "scenes/world/WaterVolume.h"
#include "scenes/world/WorldMap.h"
#include "scenes/world/WorldMeshes.h"

#include <map>
#include <memory>
#include <vector>

namespace world {

// Builds the meshes of a map from its data. Everything is deterministic: the
// same map gives the same triangles.
class WorldGeometry {
public:
    static constexpr float CROWN = 0.06f;
    static constexpr float VERGE_WIDTH = 1.5f;
    static constexpr int MAX_LIT_WINDOWS = 4000;

    static WorldMeshes Build(const WorldMap& map);

    static std::shared_ptr<const engine::Mesh> BuildGround(const HeightField& ground);
    static void AddGroundCollision(const HeightField& ground, CollisionMesh& collision);
    // The parts of a road's length not covered by an earlier road, as station ranges.
    static std::vector<std::pair<float, float>> OpenStretches(const RoadNetwork& roads, int road);
    static std::shared_ptr<const engine::Mesh> BuildRoads(const RoadNetwork& roads);
    static std::shared_ptr<const engine::Mesh> BuildRoadSides(const RoadNetwork& roads);
    static std::shared_ptr<const engine::Mesh> BuildBridges(const WorldMap& map);
    // Surfaces of water boxes: the map's, or a level's own.
    static std::shared_ptr<const engine::Mesh> BuildWater(const std::vector<WaterVolume>& water);
    // One mesh per kind of scenery, coloured per vertex.
    static std::map<DressingInstance::Kind, std::shared_ptr<const engine::Mesh>> BuildDressing(
        const std::vector<DressingInstance>& items);

    // Solid boxes for the scenery a bus bumps into, as one triangle mesh. They
    // go on a layer of their own, which walking passengers pass through: a
    // stop's queue may stand among the trees of a park.
    static constexpr int SCENERY_LAYER = 4;
    static CollisionMesh BuildDressingCollision(const std::vector<DressingInstance>& items);

private:
    static void BuildCity(const WorldMap& map, WorldMeshes& out);
};

} // namespace world
