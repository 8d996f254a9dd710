/*
 * Creates child objects under a given parent and fits them with a renderer or a trigger box. Place
 * sets the pose for both kinds of trigger volume, and WithMesh also draws the water surfaces. No
 * state is kept between calls; what is built lives in the scene tree.
 */
#include "scenes/ScenePieces.h"

#include "engine/Check.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/world/TriggerBox.h"
#include "scenes/world/WaterVolume.h"

#include <algorithm>

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

std::shared_ptr<engine::Material> ScenePieces::Paint(const std::string& name, engine::Vec4 color, std::shared_ptr<engine::Texture> texture)
{
    return engine::Material::Make(name, color, std::move(texture));
}

SceneObject& ScenePieces::WithMesh(SceneObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material)
{
    SceneObject& o = parent.CreateChild(name);
    // Without a mesh the child gets no renderer, so passing it to Renderer fails the check there.
    if (mesh)
        o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

engine::MeshRenderer* ScenePieces::Renderer(SceneObject& withMesh)
{
    auto* renderer = withMesh.GetComponent<engine::MeshRenderer>();
    ENGINE_CHECK(renderer != nullptr, withMesh.Path() + " has no mesh to draw: test the mesh before tuning its renderer, or build the map piece it needs");
    return renderer;
}

void ScenePieces::Place(SceneObject& o, Vec3 position, float headingDegrees)
{
    // Both values are relative to the parent, so they match world coordinates only under a parent
    // with an identity transform.
    o.GetTransform().LocalPosition = position;
    o.GetTransform().LocalRotation = engine::HeadingDegrees(headingDegrees);
}

SceneObject& ScenePieces::Volume(SceneObject& parent, const std::string& name, const std::string& tag, const world::TriggerBox& box)
{
    SceneObject& o = parent.CreateChild(name);
    o.Tag = tag;
    Place(o, box.Position, box.Heading);
    // Raising the centre by half the height puts the object's origin at the bottom: a box 4 high
    // spans 0 to 4 above it.
    auto& collider = o.AddComponent<engine::BoxCollider>(box.Size, Vec3(0.0f, box.Size.y * 0.5f, 0.0f));
    collider.IsTrigger = true;
    return o;
}

void ScenePieces::WaterVolumes(SceneObject& parent, const std::vector<world::WaterVolume>& water,
                               const std::shared_ptr<const engine::Mesh>& surfaceMesh,
                               const std::shared_ptr<engine::Material>& surfaceMaterial, bool withSurface)
{
    int n = 0;
    for (const world::WaterVolume& w : water) {
        // The counter advances only for unnamed water, so "", "Lake", "" become Water1, Lake,
        // Water2.
        SceneObject& o = parent.CreateChild(w.Name.empty() ? "Water" + std::to_string(++n) : w.Name);
        o.Tag = "Water";
        // The volume starts a little below the surface so a wheel on a bridge deck never touches it.
        const float depth = std::max(0.5f, w.Depth);
        // The origin sits one depth below the surface. With the surface at 2 and depth 3 it is at
        // -1, and the box below spans -1.15 to 1.85.
        Place(o, {w.Center.x, w.SurfaceHeight - depth, w.Center.y}, w.Heading);
        auto& c = o.AddComponent<engine::BoxCollider>(Vec3(w.Size.x, depth, w.Size.y), Vec3(0.0f, depth * 0.5f - 0.15f, 0.0f));
        c.IsTrigger = true;
        if (withSurface) {
            SceneObject& surface = WithMesh(o, "Surface", surfaceMesh, surfaceMaterial);
            // Puts the mesh's origin 0.1 under the water level, just above the trigger's top.
            surface.GetTransform().LocalPosition = {0.0f, depth - 0.1f, 0.0f};
            surface.GetTransform().LocalScale = {w.Size.x, 1.0f, w.Size.y};
        }
    }
}

} // namespace scenes
