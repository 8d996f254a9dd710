#pragma once
#include "engine/Component.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/render/Mesh.h"
#include "scenes/bus/BusModel.h"
#include "scenes/world/CollisionMesh.h"
#include "scenes/world/GameContent.h"
#include "scenes/world/WorldMeshes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Runtime;
}

namespace scenes {

// The world and level data, read and checked once per process, and the
// geometry built from it. Kept on an object that survives scene loads so a
// replayed level does not read the files or build the meshes again.
class ContentCache : public engine::Component {
public:
    // Trees, bushes and rocks (or the city's lamps, benches and bins) as one
    // mesh per kind in a fixed order, and the solid boxes a bus bumps into
    // (null when there are none).
    struct Dressing {
        std::vector<std::shared_ptr<const engine::Mesh>> Meshes;
        std::shared_ptr<const engine::CollisionMesh> Collision;
    };

    ~ContentCache() override;

    // The cache of this runtime; reads the data on first use. Check IsOk().
    static ContentCache& Get(engine::Runtime& rt, const std::string& dataDir = "");

    bool IsOk() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const world::GameContent& Content() const { return content_; }
    // The drawn pieces. Their collision triangles are moved into the
    // collision meshes below, so WorldMeshes::Collision is empty here.
    const world::WorldMeshes& TerrainMeshes() const { return terrainMeshes_; }
    const world::WorldMeshes& CityMeshes() const { return cityMeshes_; }

    // Built on first use: only the play scene needs them, and a level start
    // after the first then builds none of this again. Meshes never change
    // once built, so every load shares them (and the renderer's uploads).
    const Dressing& GreenDressing() const;
    const Dressing& SnowDressing() const;
    const Dressing& CityFurniture() const;
    // What the bus drives on (ground, roads, bridges; the city's pavements
    // and buildings too): every load's ground collider shares it, and its
    // tree is built when one is first placed. Null when the map has no
    // triangles.
    const std::shared_ptr<const engine::CollisionMesh>& TerrainCollision() const { return terrainCollision_; }
    const std::shared_ptr<const engine::CollisionMesh>& CityCollision() const { return cityCollision_; }
    // Starts building a collision mesh's tree on a thread of its own, for a
    // collider about to be shown: the scene goes on being built meanwhile,
    // and the collider, once placed, takes the tree or waits for the rest.
    // Nothing happens for a null mesh or one whose tree is built. The
    // dressings' trees are started so when the dressing is built.
    void BuildTreeAhead(const std::shared_ptr<const engine::CollisionMesh>& mesh) const;
    // The city's ground as drawn: a coarser grid than its collision.
    const std::shared_ptr<const engine::Mesh>& CityPictureGround() const;
    // The meshes of bus 0..3 (clamped).
    const BusModel::Parts& BusParts(int index) const;

private:
    void Load(const std::string& dataDir);

    world::GameContent content_;
    world::WorldMeshes terrainMeshes_;
    world::WorldMeshes cityMeshes_;
    std::shared_ptr<const engine::CollisionMesh> terrainCollision_;
    std::shared_ptr<const engine::CollisionMesh> cityCollision_;
    mutable std::optional<Dressing> greenDressing_;
    mutable std::optional<Dressing> snowDressing_;
    mutable std::optional<Dressing> cityFurniture_;
    mutable std::optional<std::shared_ptr<const engine::Mesh>> cityPictureGround_;
    mutable std::array<std::optional<BusModel::Parts>, 4> busParts_;
    mutable std::vector<std::thread> treeBuilders_;   // joined when the cache goes
    std::string error_ = "not loaded";
};

} // namespace scenes
