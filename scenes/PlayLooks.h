#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace scenes {

// The materials and meshes the play scene's markers share: the stop and drop
// zones, the bus stop, the gates, the guidance arrow and the water.
class PlayLooks {
public:
    PlayLooks();

    std::shared_ptr<engine::Material> StopZone;
    std::shared_ptr<engine::Material> DropZone;
    // The frames and corner posts of the two zones: opaque and glowing.
    std::shared_ptr<engine::Material> StopEdge;
    std::shared_ptr<engine::Material> DropEdge;
    std::shared_ptr<engine::Material> Pole;
    std::shared_ptr<engine::Material> SignBlue;
    std::shared_ptr<engine::Material> Shelter;
    std::shared_ptr<engine::Material> GateArm;
    std::shared_ptr<engine::Material> GatePost;
    std::shared_ptr<engine::Material> Arrow;
    std::shared_ptr<engine::Material> ArrowRim;
    std::shared_ptr<engine::Material> Water;
    // A flat slab the size of a unit box; scaled to each volume.
    std::shared_ptr<const engine::Mesh> ZoneMesh;
    std::shared_ptr<const engine::Mesh> StopSign;
    std::shared_ptr<const engine::Mesh> ShelterMesh;
    std::shared_ptr<const engine::Mesh> PostMesh;
    std::shared_ptr<const engine::Mesh> ArmMesh;
    // A thick chevron on a shaft, standing on y = 0 and pointing along +Z,
    // and the dark rim drawn around and under it.
    std::shared_ptr<const engine::Mesh> ArrowMesh;
    std::shared_ptr<const engine::Mesh> ArrowRimMesh;
};

} // namespace scenes
