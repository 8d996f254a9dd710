#pragma once
#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>

namespace engine {

// Draws a mesh with a material at its object's world transform while the
// object is active in the hierarchy.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material)
        : Mesh(std::move(mesh)), Material(std::move(material)) {}

    std::shared_ptr<const engine::Mesh> Mesh;
    std::shared_ptr<engine::Material> Material;
    bool IsCastingShadows = true;
    bool IsVisible = true;
    // Beyond this distance from the camera the mesh is not drawn (0: at any
    // distance): small props that would be a few pixels under the fog.
    // Large meshes are drawn in parts, each judged by its own nearest point.
    float DrawDistance = 0.0f;
    // Which layer (0..31) the object is on; cameras pick layers with their CullingMask.
    int Layer = 0;
};

} // namespace engine
