#pragma once
#include "engine/MathTypes.h"
#include "frontend/DrawItem.h"
#include "frontend/LocalLight.h"
#include "frontend/MeshCache.h"
#include "frontend/MeshSplitter.h"
#include "frontend/RenderStats.h"
#include "frontend/TerrainChunkCache.h"

#include <vector>

namespace engine {
class Runtime;
class SceneObject;
class Camera;
class MeshRenderer;
class Terrain;
class Light;
class ParticleEmitter;
} // namespace engine

namespace frontend {

// What one frame draws: the scene walked once for its meshes, terrains,
// lights and particle emitters, then culled to the camera's view and put in
// the order the world pass wants. The shadow pass picks its casters from all
// the items, seen by the camera or not.
class DrawList {
public:
    // How many of the scene's spot and point lights (nearest the camera
    // first) are considered at all: each one is a bit of a batch's mask.
    static constexpr int MaxSceneLights = 32;
    static_assert(MaxSceneLights <= 32, "a batch's light mask has 32 bits");
    // A part whose world box is at most this times as tall as it is wide is flat.
    static constexpr float FlatRatio = 0.15f;
    // Sets the item's world box (around `local` placed by `world`) and
    // whether it is flat; its Centre must be set already.
    static void SetBox(DrawItem& item, const engine::Bounds& local, const engine::Mat4& world);

    // Empties the lists for a new frame (the GPU copies of meshes stay).
    void Clear();
    void Collect(engine::Runtime& runtime, const engine::Camera& camera);
    // How far Cull lets things be seen.
    struct Reach {
        float DistanceScale = 1.0f;   // times each item's own draw distance
        float Farthest = 0.0f;        // above 0: nothing further than this
        // Above 0: nothing whose bounding sphere's radius is less than
        // `MinAngle` times the distance to its centre (a pixel or two in the
        // view); terrain is always drawn.
        float MinAngle = 0.0f;
    };

    // Splits the items seen from `eye` through `viewProjection` into opaque
    // ones (sorted so equal mesh parts and materials follow each other) and
    // transparent ones (back to front), and keeps the nearest lights.
    void Cull(const engine::Mat4& viewProjection, const engine::Vec3& eye, RenderStats& stats, const Reach& reach);
    void Cull(const engine::Mat4& viewProjection, const engine::Vec3& eye, RenderStats& stats) { Cull(viewProjection, eye, stats, Reach{}); }
    // Terrain chunks wholly further than this are drawn in their coarse form; 0: never.
    void SetTerrainCoarseDistance(float distance) { terrainCoarseDistance_ = distance; }
    // Frees what was kept for meshes and terrains that no longer exist.
    void CollectUnused();

    const std::vector<DrawItem>& Items() const { return items_; }
    const std::vector<const DrawItem*>& Opaque() const { return opaque_; }
    const std::vector<const DrawItem*>& Transparent() const { return transparent_; }
    const std::vector<LocalLight>& Lights() const { return lights_; }
    const std::vector<const engine::ParticleEmitter*>& Emitters() const { return emitters_; }
    // The first directional light of the scene, if it has one, stands in for the sky's sun.
    bool HasSunLight() const { return hasSunLight_; }
    const engine::Vec3& SunLightDirection() const { return sunLightDirection_; }
    const engine::Vec4& SunLightColor() const { return sunLightColor_; }

private:
    // Scene loads seen by Collect: the first frame of a new scene frees what the last one drew.
    int sceneLoads_ = -1;
    void Visit(engine::SceneObject& object, const engine::Mat4& parentWorld, const engine::Camera& camera);
    void AddMesh(const engine::MeshRenderer& renderer, const engine::Mat4& world);
    void AddTerrain(const engine::Terrain& terrain, const engine::Mat4& world);
    void AddLight(const engine::Light& light, const engine::Mat4& world, const engine::Camera& camera);

    MeshCache meshes_;
    MeshSplitter splitter_;
    TerrainChunkCache terrains_;
    std::vector<DrawItem> items_;
    std::vector<const DrawItem*> opaque_;
    std::vector<const DrawItem*> transparent_;
    std::vector<LocalLight> lights_;
    std::vector<const engine::ParticleEmitter*> emitters_;
    float terrainCoarseDistance_ = 0.0f;
    bool hasSunLight_ = false;
    engine::Vec3 sunLightDirection_{0.0f, -1.0f, 0.0f};
    engine::Vec4 sunLightColor_{1.0f};
};

} // namespace frontend
