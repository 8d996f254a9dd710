#pragma once
#include "engine/render/Mesh.h"
#include "scenes/world/CollisionMesh.h"

#include <memory>

namespace world {

// The drawable pieces of one map, split by the material each is drawn with so
// a mode can swap the road and road-side looks. A piece a map lacks is null.
struct WorldMeshes {
    std::shared_ptr<const engine::Mesh> Ground;
    // Asphalt, with a slight camber; UVs: across 0..1, along in road widths.
    std::shared_ptr<const engine::Mesh> Roads;
    // Verges either side of the country roads.
    std::shared_ptr<const engine::Mesh> RoadSides;
    // Decks, piers and rails.
    std::shared_ptr<const engine::Mesh> Bridges;
    std::shared_ptr<const engine::Mesh> Water;
    // City blocks: raised pavements with kerbs.
    std::shared_ptr<const engine::Mesh> Pavements;
    // Building walls, UVs in (bay, floor) units for a window texture; roofs on top.
    std::shared_ptr<const engine::Mesh> Buildings;
    // Small quads just in front of the walls, for windows lit at night.
    std::shared_ptr<const engine::Mesh> LitWindows;
    // Ground, roads, decks, rails, pavements and buildings as one triangle list.
    CollisionMesh Collision;
};

} // namespace world
