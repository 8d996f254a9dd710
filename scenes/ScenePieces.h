#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class SceneObject;
class Texture;
} // namespace engine

namespace world {
struct TriggerBox;
struct WaterVolume;
} // namespace world

namespace scenes {

// The small pieces the play scene is put together from, as an editor would
// drop them in: a painted mesh, a placed object, a tagged trigger volume and
// the water volumes of a map or a level.
class ScenePieces {
public:
    static std::shared_ptr<engine::Material> Paint(const std::string& name, engine::Vec4 color,
                                                   std::shared_ptr<engine::Texture> texture = nullptr);
    // A child drawn with `mesh`; a child with nothing drawn when the mesh is null.
    static engine::SceneObject& WithMesh(engine::SceneObject& parent, const std::string& name,
                                         std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material);
    // The renderer of an object made by WithMesh, or null (and a failed check)
    // when its mesh was missing; callers tune the renderer only when there is one.
    static engine::MeshRenderer* Renderer(engine::SceneObject& withMesh);
    static void Place(engine::SceneObject& o, engine::Vec3 position, float headingDegrees);
    // A tagged trigger volume whose object stands on the ground; its box sits on top.
    static engine::SceneObject& Volume(engine::SceneObject& parent, const std::string& name, const std::string& tag,
                                       const world::TriggerBox& box);
    // Water the bus falls into, tagged "Water"; with a surface mesh when the
    // map's own geometry does not draw the water already.
    static void WaterVolumes(engine::SceneObject& parent, const std::vector<world::WaterVolume>& water,
                             const std::shared_ptr<const engine::Mesh>& surfaceMesh,
                             const std::shared_ptr<engine::Material>& surfaceMaterial, bool withSurface);
};

} // namespace scenes
