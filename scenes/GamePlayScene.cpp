#include "scenes/GamePlayScene.h"

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "game/level/ArrowFollow.h"
#include "game/level/LevelData.h"
#include "game/level/LevelManager.h"
#include "game/state/GameManager.h"
#include "scenes/ContentCache.h"
#include "scenes/LevelRoute.h"
#include "scenes/PlayInterfaceBuilder.h"
#include "scenes/SoundBank.h"
#include "scenes/bus/BusFactory.h"
#include "scenes/bus/PassengerFactory.h"
#include "scenes/world/DressingScatter.h"
#include "scenes/world/HeightField.h"
#include "scenes/world/WorldGeometry.h"
#include "vehicle/FollowPlayerVehicle.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace scenes {

namespace {

using engine::Mat4;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

std::shared_ptr<engine::Material> Paint(const std::string& name, Vec4 color, std::shared_ptr<engine::Texture> texture = nullptr)
{
    return engine::Material::Make(name, color, std::move(texture));
}

SceneObject& WithMesh(SceneObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material)
{
    SceneObject& o = parent.CreateChild(name);
    if (mesh)
        o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void Place(SceneObject& o, Vec3 position, float headingDegrees)
{
    o.GetTransform().LocalPosition = position;
    o.GetTransform().LocalRotation = engine::HeadingDegrees(headingDegrees);
}

// A tagged trigger volume whose object stands on the ground; its box sits on top.
SceneObject& Volume(SceneObject& parent, const std::string& name, const std::string& tag, const world::TriggerBox& box)
{
    SceneObject& o = parent.CreateChild(name);
    o.Tag = tag;
    Place(o, box.Position, box.Heading);
    auto& collider = o.AddComponent<engine::BoxCollider>(box.Size, Vec3(0.0f, box.Size.y * 0.5f, 0.0f));
    collider.IsTrigger = true;
    return o;
}

struct Looks {
    std::shared_ptr<engine::Material> StopZone = Paint("StopZone", {0.15f, 0.85f, 0.35f, 0.35f});
    std::shared_ptr<engine::Material> DropZone = Paint("DropZone", {1.0f, 0.62f, 0.1f, 0.38f});
    std::shared_ptr<engine::Material> Pole = Paint("Pole", {0.55f, 0.57f, 0.6f, 1.0f});
    std::shared_ptr<engine::Material> SignBlue = Paint("SignBlue", {0.1f, 0.35f, 0.8f, 1.0f});
    std::shared_ptr<engine::Material> Shelter = Paint("Shelter", {0.7f, 0.8f, 0.9f, 0.55f});
    std::shared_ptr<engine::Material> GateArm = Paint("GateArm", {0.9f, 0.12f, 0.1f, 1.0f});
    std::shared_ptr<engine::Material> GatePost = Paint("GatePost", {0.85f, 0.85f, 0.85f, 1.0f});
    std::shared_ptr<engine::Material> Arrow = Paint("Arrow", {1.0f, 0.78f, 0.1f, 1.0f});
    std::shared_ptr<engine::Material> Water = Paint("Water", {0.16f, 0.42f, 0.62f, 0.72f},
                                                    engine::Texture::Make("Water", engine::TextureKind::Water, {0.2f, 0.45f, 0.65f, 1}, {0.1f, 0.3f, 0.5f, 1}, 8.0f));
    std::shared_ptr<const engine::Mesh> ZoneMesh;
    std::shared_ptr<const engine::Mesh> StopSign;
    std::shared_ptr<const engine::Mesh> ShelterMesh;
    std::shared_ptr<const engine::Mesh> PostMesh;
    std::shared_ptr<const engine::Mesh> ArmMesh;
    std::shared_ptr<const engine::Mesh> ArrowMesh;

    Looks()
    {
        Water->IsTransparent = true;
        StopZone->IsTransparent = true;
        DropZone->IsTransparent = true;
        Shelter->IsTransparent = true;
        StopZone->Emissive = {0.05f, 0.3f, 0.1f};
        DropZone->Emissive = {0.35f, 0.2f, 0.0f};
        Arrow->Emissive = {0.4f, 0.3f, 0.0f};
        // A flat slab the size of a unit box; scaled to each volume.
        ZoneMesh = engine::MeshBuilder().AddBox({1.0f, 0.04f, 1.0f}, glm::translate(Mat4(1.0f), {0.0f, 0.05f, 0.0f})).Build();
        StopSign = engine::MeshBuilder()
                       .AddCylinder(0.05f, 2.6f, 8, glm::translate(Mat4(1.0f), {0.0f, 1.3f, 0.0f}))
                       .AddBox({0.6f, 0.6f, 0.05f}, glm::translate(Mat4(1.0f), {0.0f, 2.7f, 0.0f}))
                       .Build();
        ShelterMesh = engine::MeshBuilder()
                          .AddBox({3.0f, 0.08f, 1.4f}, glm::translate(Mat4(1.0f), {0.0f, 2.4f, 0.0f}))
                          .AddBox({3.0f, 2.3f, 0.05f}, glm::translate(Mat4(1.0f), {0.0f, 1.2f, 0.68f}))
                          .Build();
        PostMesh = engine::MeshBuilder().AddBox({0.3f, 1.2f, 0.3f}, glm::translate(Mat4(1.0f), {0.0f, 0.6f, 0.0f})).Build();
        ArmMesh = engine::MeshBuilder().AddBox({1.0f, 0.15f, 0.12f}, glm::translate(Mat4(1.0f), {0.5f, 0.0f, 0.0f})).Build();
        // A flat arrow, pointing along +Z: a shaft and a head of two slanted bars.
        ArrowMesh = engine::MeshBuilder()
                        .AddBox({0.5f, 0.3f, 2.2f}, glm::translate(Mat4(1.0f), {0.0f, 0.0f, -0.6f}))
                        .AddBox({0.45f, 0.3f, 1.5f}, glm::rotate(glm::translate(Mat4(1.0f), {0.42f, 0.0f, 0.55f}), glm::radians(-40.0f), {0, 1, 0}))
                        .AddBox({0.45f, 0.3f, 1.5f}, glm::rotate(glm::translate(Mat4(1.0f), {-0.42f, 0.0f, 0.55f}), glm::radians(40.0f), {0, 1, 0}))
                        .Build();
    }
};

// The marker players see on the road: a translucent slab over the volume's floor.
void Zone(SceneObject& volume, const world::TriggerBox& box, const std::shared_ptr<const engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material)
{
    SceneObject& slab = WithMesh(volume, "Marker", mesh, material);
    slab.GetTransform().LocalScale = {box.Size.x, 1.0f, box.Size.z};
    slab.GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
}

SceneObject& Gate(SceneObject& parent, const world::GateData& data, const Looks& looks, int index)
{
    // The trigger volume is the gate's object: entering it lifts the arm.
    SceneObject& gate = Volume(parent, "Gate" + std::to_string(index), "Gate", data.Trigger());
    SceneObject& post = WithMesh(gate, "Post", looks.PostMesh, looks.GatePost);
    const float half = data.Width * 0.5f;
    // The trigger reaches TriggerBefore ahead of the arm and TriggerAfter past it.
    const float armZ = (data.TriggerBefore - data.TriggerAfter) * 0.5f;
    post.GetTransform().LocalPosition = {-half - 0.4f, 0.0f, armZ};
    SceneObject& pivot = gate.CreateChild("ArmPivot");
    pivot.GetTransform().LocalPosition = {-half - 0.4f, 1.1f, armZ};
    SceneObject& arm = WithMesh(pivot, "Arm", looks.ArmMesh, looks.GateArm);
    arm.GetTransform().LocalScale = {data.Width + 0.4f, 1.0f, 1.0f};
    auto& animator = gate.AddComponent<engine::Animator>();
    animator.AddRotationTrack("GateOpen", &pivot, {0.0f, 0.0f, 1.0f}, 80.0f, 90.0f);
    return gate;
}

void WaterVolumes(SceneObject& parent, const std::vector<world::WaterVolume>& water, const Looks& looks, bool withSurface)
{
    int n = 0;
    for (const world::WaterVolume& w : water) {
        SceneObject& o = parent.CreateChild(w.Name.empty() ? "Water" + std::to_string(++n) : w.Name);
        o.Tag = "Water";
        // The volume starts a little below the surface so a wheel on a bridge deck never touches it.
        const float depth = std::max(0.5f, w.Depth);
        Place(o, {w.Center.x, w.SurfaceHeight - depth, w.Center.y}, w.Heading);
        auto& c = o.AddComponent<engine::BoxCollider>(Vec3(w.Size.x, depth, w.Size.y), Vec3(0.0f, depth * 0.5f - 0.15f, 0.0f));
        c.IsTrigger = true;
        if (withSurface) {
            SceneObject& surface = WithMesh(o, "Surface", looks.ZoneMesh, looks.Water);
            surface.GetTransform().LocalPosition = {0.0f, depth - 0.1f, 0.0f};
            surface.GetTransform().LocalScale = {w.Size.x, 1.0f, w.Size.y};
        }
    }
}

SceneObject& Environment(engine::Runtime& rt, const std::string& name, const world::WorldMeshes& meshes,
                         const std::shared_ptr<engine::Material>& roadMat, const std::shared_ptr<engine::Material>& sidesMat)
{
    SceneObject& env = rt.CreateObject(name);
    if (!meshes.Collision.Vertices.empty()) {
        auto& ground = env.CreateChild("GroundCollision").AddComponent<engine::MeshCollider>(meshes.Collision.Vertices, meshes.Collision.Indices);
        ground.Layer = engine::PhysicsLayer::Default;
    }
    auto neutral = Paint(name + "Ground", {1, 1, 1, 1});
    WithMesh(env, "Roads", meshes.Roads, roadMat).GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
    if (meshes.RoadSides)
        WithMesh(env, "RoadSides", meshes.RoadSides, sidesMat).GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
    if (meshes.Bridges)
        WithMesh(env, "Bridges", meshes.Bridges, Paint("Bridge", {0.62f, 0.6f, 0.56f, 1}));
    return env;
}

} // namespace

void GamePlayScene::Build(engine::Runtime& rt)
{
    ContentCache& cache = ContentCache::Get(rt);
    if (!cache.IsOk()) {
        rt.Log().Write("the play scene was not built: " + cache.Error());
        return;
    }
    const world::GameContent& content = cache.Content();
    Looks looks;

    // Scene dressing: the render settings start as Green's; the level manager sets the mode's.
    SceneObject& dressing = rt.CreateObject("RenderSettings");
    auto& render = dressing.AddComponent<engine::RenderSettings>();
    SceneObject& sun = rt.CreateObject("Sun");
    auto& sunLight = sun.AddComponent<engine::Light>();
    sunLight.Type = engine::LightType::Directional;
    sunLight.Intensity = 1.0f;
    sunLight.IsCastingShadows = true;
    sun.GetTransform().LocalRotation = glm::quatLookAtLH(glm::normalize(Vec3(-0.4f, -0.8f, 0.45f)), Vec3(0, 1, 0));

    auto greenSky = engine::Sky::Make("GreenSky");
    greenSky->TopColor = {0.26f, 0.52f, 0.9f, 1};
    greenSky->HorizonColor = {0.72f, 0.84f, 0.96f, 1};
    greenSky->FogColor = {0.72f, 0.82f, 0.92f, 1};
    greenSky->FogDensity = 0.0022f;
    auto snowSky = engine::Sky::Make("SnowSky");
    snowSky->TopColor = {0.62f, 0.68f, 0.76f, 1};
    snowSky->HorizonColor = {0.88f, 0.9f, 0.93f, 1};
    snowSky->GroundColor = {0.85f, 0.87f, 0.9f, 1};
    snowSky->SunColor = {0.9f, 0.92f, 1.0f, 1};
    snowSky->SunIntensity = 0.75f;
    snowSky->FogColor = {0.86f, 0.88f, 0.92f, 1};
    snowSky->FogDensity = 0.0045f;
    auto citySky = engine::Sky::Make("CitySky");
    citySky->TopColor = {0.2f, 0.26f, 0.5f, 1};
    citySky->HorizonColor = {0.95f, 0.62f, 0.42f, 1};
    citySky->SunDirection = {-0.7f, -0.35f, 0.3f};
    citySky->SunColor = {1.0f, 0.78f, 0.58f, 1};
    citySky->SunIntensity = 0.85f;
    citySky->FogColor = {0.78f, 0.62f, 0.56f, 1};
    citySky->FogDensity = 0.003f;
    render.SetSkyMaterial(greenSky);

    // Road materials are shared by every road of the terrain; the mode swaps their textures.
    auto simpleRoad = engine::Texture::Make("SimpleRoad", engine::TextureKind::Asphalt, {0.27f, 0.27f, 0.29f, 1}, {0.36f, 0.36f, 0.37f, 1}, 1.0f);
    auto snowRoad = engine::Texture::Make("SnowRoad", engine::TextureKind::Asphalt, {0.5f, 0.52f, 0.56f, 1}, {0.82f, 0.84f, 0.88f, 1}, 1.0f);
    auto simpleSide = engine::Texture::Make("SimpleRoadSide", engine::TextureKind::Dirt, {0.45f, 0.38f, 0.28f, 1}, {0.35f, 0.5f, 0.25f, 1}, 2.0f);
    auto snowSide = engine::Texture::Make("SnowRoadSide", engine::TextureKind::Snow, {0.92f, 0.94f, 0.97f, 1}, {0.78f, 0.82f, 0.88f, 1}, 2.0f);
    auto roadMat = Paint("RoadMat", {1, 1, 1, 1}, simpleRoad);
    auto sidesMat = Paint("RoadSidesMat", {1, 1, 1, 1}, simpleSide);
    auto cityRoadMat = Paint("CityRoad", {1, 1, 1, 1}, engine::Texture::Make("CityAsphalt", engine::TextureKind::Asphalt, {0.22f, 0.22f, 0.24f, 1}, {0.3f, 0.3f, 0.31f, 1}, 1.0f));
    auto cityKerbMat = Paint("CityKerb", {0.7f, 0.7f, 0.7f, 1});

    std::vector<engine::TerrainLayer> greenLayers{
        {"Grass", engine::Texture::Make("Grass", engine::TextureKind::Grass, {0.3f, 0.55f, 0.2f, 1}, {0.22f, 0.42f, 0.15f, 1}, 4.0f), {1, 1, 1, 1}},
        {"Dirt", engine::Texture::Make("Dirt", engine::TextureKind::Dirt, {0.48f, 0.38f, 0.26f, 1}, {0.38f, 0.3f, 0.2f, 1}, 3.0f), {1, 1, 1, 1}},
        {"Rock", engine::Texture::Make("Rock", engine::TextureKind::Dirt, {0.5f, 0.5f, 0.48f, 1}, {0.4f, 0.4f, 0.38f, 1}, 2.0f), {1, 1, 1, 1}},
    };
    std::vector<engine::TerrainLayer> snowLayers{
        {"Snow", engine::Texture::Make("Snow", engine::TextureKind::Snow, {0.94f, 0.95f, 0.98f, 1}, {0.82f, 0.86f, 0.92f, 1}, 4.0f), {1, 1, 1, 1}},
        {"Ice", engine::Texture::Make("Ice", engine::TextureKind::Snow, {0.78f, 0.86f, 0.94f, 1}, {0.7f, 0.78f, 0.88f, 1}, 3.0f), {1, 1, 1, 1}},
        {"Rock", engine::Texture::Make("SnowRock", engine::TextureKind::Dirt, {0.55f, 0.55f, 0.58f, 1}, {0.45f, 0.45f, 0.5f, 1}, 2.0f), {1, 1, 1, 1}},
    };

    // The terrain landscape shared by Green and Snow.
    SceneObject& terrainEnv = Environment(rt, "TerrainEnvironment", cache.TerrainMeshes(), roadMat, sidesMat);
    SceneObject& terrainObject = terrainEnv.CreateChild("Terrain");
    // The height grid starts at its origin corner, where its object stands.
    const engine::Vec2 origin = content.Terrain.Ground().Origin();
    terrainObject.GetTransform().LocalPosition = {origin.x, 0.0f, origin.y};
    auto& terrain = terrainObject.AddComponent<engine::Terrain>();
    content.Terrain.Ground().ApplyTo(terrain);
    terrain.SetLayers(greenLayers);
    if (cache.TerrainMeshes().Water)
        WithMesh(terrainEnv, "WaterSurface", cache.TerrainMeshes().Water, looks.Water).GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
    WaterVolumes(terrainEnv, content.Terrain.Data().Water, looks, false);
    terrainEnv.SetActive(false);

    auto dressingOf = [&](const std::string& name, const std::optional<world::DressingSettings>& settings) -> SceneObject& {
        SceneObject& env = rt.CreateObject(name);
        if (settings) {
            auto items = world::DressingScatter::Scatter(content.Terrain, *settings);
            int n = 0;
            for (auto& [kind, mesh] : world::WorldGeometry::BuildDressing(items)) {
                const std::string id = std::to_string(++n);
                WithMesh(env, "Dressing" + id, mesh, Paint(name + id, {1, 1, 1, 1}));
            }
        }
        env.SetActive(false);
        return env;
    };
    SceneObject& greenEnv = dressingOf("GreenEnv", content.Terrain.Data().GreenDressing);
    SceneObject& snowEnv = dressingOf("SnowEnv", content.Terrain.Data().SnowDressing);

    // The city.
    SceneObject& cityEnv = Environment(rt, "CityEnvironment", cache.CityMeshes(), cityRoadMat, cityKerbMat);
    {
        const world::WorldMeshes& m = cache.CityMeshes();
        // The city is flat but for the canal, and streets and pavements cover
        // most of its ground: the picture takes a coarser grid than the
        // collision, which keeps the full one.
        if (m.Ground) {
            world::MapData coarse = content.City.Data();
            coarse.Ground.Resolution = std::max(33, coarse.Ground.Resolution / 2 + 1);
            const world::HeightField field = world::HeightField::Build(coarse, content.City.Roads());
            WithMesh(cityEnv, "Ground", world::WorldGeometry::BuildGround(field), Paint("CityGround", {1, 1, 1, 1}));
        }
        if (m.Pavements)
            WithMesh(cityEnv, "Pavements", m.Pavements, Paint("Pavement", {1, 1, 1, 1}, engine::Texture::Make("Paving", engine::TextureKind::Checker, {0.62f, 0.6f, 0.57f, 1}, {0.55f, 0.53f, 0.5f, 1}, 2.0f)));
        if (m.Buildings)
            WithMesh(cityEnv, "Buildings", m.Buildings, Paint("Buildings", {1, 1, 1, 1}, engine::Texture::Make("Facade", engine::TextureKind::Windows, {0.75f, 0.7f, 0.64f, 1}, {0.2f, 0.25f, 0.32f, 1}, 1.0f)));
        if (m.LitWindows) {
            auto lit = Paint("LitWindows", {1.0f, 0.86f, 0.55f, 1});
            lit->Emissive = {1.0f, 0.82f, 0.5f};
            WithMesh(cityEnv, "LitWindows", m.LitWindows, lit).GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
        }
        auto items = world::DressingScatter::ScatterCity(content.City);
        int n = 0;
        for (auto& [kind, mesh] : world::WorldGeometry::BuildDressing(items)) {
            const std::string id = std::to_string(++n);
            // Lamps, benches and bins: a few pixels under the fog beyond a couple of blocks.
            WithMesh(cityEnv, "Furniture" + id, mesh, Paint("Furniture" + id, {1, 1, 1, 1})).GetComponent<engine::MeshRenderer>()->DrawDistance = 160.0f;
        }
        WaterVolumes(cityEnv, content.City.Data().Water, looks, true);
    }
    cityEnv.SetActive(false);

    // Snowfall over the player's surroundings, already falling when the level starts.
    SceneObject& snowfall = rt.CreateObject("SnowParticles");
    {
        auto& follow = snowfall.AddComponent<vehicle::FollowPlayerVehicle>();
        follow.Offset = {0.0f, 12.0f, 0.0f};
        follow.LeadSeconds = 2.5f;   // about the time a flake takes to fall to eye level
        auto& flakes = snowfall.AddComponent<engine::ParticleEmitter>();
        flakes.IsPrewarmed = true;
        flakes.Shape = engine::EmitterShape::Box;
        flakes.BoxSize = {70.0f, 1.0f, 70.0f};
        flakes.EmissionRate = 380.0f;
        flakes.Lifetime = 6.0f;
        flakes.StartSpeed = 0.4f;
        flakes.Direction = {0, -1, 0};
        flakes.ConeAngleDegrees = 40.0f;
        flakes.Gravity = {0.3f, -1.6f, 0.0f};
        // Big and opaque enough to read against a pale sky at a few pixels;
        // a flake is under the ground long before the end of its life.
        flakes.StartSize = 0.14f;
        flakes.EndSize = 0.12f;
        flakes.StartColor = {1, 1, 1, 1.0f};
        flakes.EndColor = {1, 1, 1, 0.6f};
        flakes.SetMaxParticles(2300);
    }
    snowfall.SetActive(false);

    // The guidance arrow.
    SceneObject& arrow = rt.CreateObject("Arrow");
    WithMesh(arrow, "Model", looks.ArrowMesh, looks.Arrow).GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
    auto& follow = arrow.AddComponent<game::ArrowFollow>();
    follow.ArrowHeightFromPlayer = 4.6f;
    arrow.SetActive(false);

    // The play interface first: the buses point at its stop indicator.
    PlayInterfaceBuilder::Assets uiAssets;
    uiAssets.Horn = game::SoundBank::Horn();
    PlayInterfaceBuilder::Result ui = PlayInterfaceBuilder::Build(rt, uiAssets);

    // The fifteen levels of each mode.
    SceneObject& levelsRoot = rt.CreateObject("Levels");
    auto buildLevels = [&](world::LevelMode mode, const std::string& prefix, std::array<SceneObject*, 15>& out) {
        const world::LevelSet& set = content.Levels(mode);
        for (size_t i = 0; i < set.Levels.size() && i < out.size(); ++i) {
            const world::LevelDefinition& entry = set.Levels[i];
            SceneObject& level = levelsRoot.CreateChild(prefix + std::to_string(i + 1));
            level.SetActive(false);
            auto& data = level.AddComponent<game::LevelData>();
            data.LevelTime = entry.LevelTime;
            data.LevelReward = entry.LevelReward;

            SceneObject& start = level.CreateChild("LevelStartPosition");
            Place(start, entry.LevelStartPosition.Position, entry.LevelStartPosition.Heading);
            data.LevelStartPosition = &start;

            SceneObject& pick = Volume(level, "PickPoint", "PickPoint", entry.PickPoint);
            Zone(pick, entry.PickPoint, looks.ZoneMesh, looks.StopZone);
            SceneObject& sign = WithMesh(level, "BusStopSign", looks.StopSign, looks.SignBlue);
            sign.GetTransform().LocalPosition = entry.PickPoint.Position + Vec3(entry.PickPoint.Right().x, 0, entry.PickPoint.Right().y) * (entry.PickPoint.Size.x * 0.5f + 1.2f);
            SceneObject& shelter = WithMesh(level, "Shelter", looks.ShelterMesh, looks.Shelter);
            Place(shelter, entry.PickPoint.Position + Vec3(entry.PickPoint.Right().x, 0, entry.PickPoint.Right().y) * (entry.PickPoint.Size.x * 0.5f + 3.5f), entry.PickPoint.Heading - 90.0f);

            // The container stands at the stop, so the guidance arrow points there.
            SceneObject& passengers = level.CreateChild("Passengers");
            passengers.GetTransform().LocalPosition = entry.PickPoint.Position;
            for (const world::PassengerSpot& spot : entry.Passengers) {
                // Passengers look towards the stop they wait at.
                engine::Vec2 toStop = engine::Vec2(entry.PickPoint.Position.x - spot.Position.x, entry.PickPoint.Position.z - spot.Position.z);
                float heading = glm::degrees(std::atan2(toStop.x, toStop.y));
                Vec3 at = spot.Position - entry.PickPoint.Position + Vec3(0.0f, PassengerFactory::StandingCentreHeight, 0.0f);
                PassengerFactory::BuildPassenger(rt, spot.Name, &passengers, at, heading);
            }
            data.Passengers = &passengers;

            SceneObject& drop = Volume(level, "DropPoint", "DropPoint", entry.DropPoint);
            Zone(drop, entry.DropPoint, looks.ZoneMesh, looks.DropZone);
            drop.SetActive(false);
            data.DropPoint = &drop;

            WaterVolumes(level, entry.Water, looks, true);
            for (size_t g = 0; g < entry.Gates.size(); ++g)
                Gate(level, entry.Gates[g], looks, static_cast<int>(g + 1));

            auto& route = level.AddComponent<LevelRoute>();
            route.ToPickUp = entry.Route.ToPickUp;
            route.ToDrop = entry.Route.ToDrop;
            out[i] = &level;
        }
    };
    std::array<SceneObject*, 15> greenLevels{}, snowLevels{}, cityLevels{};
    buildLevels(world::LevelMode::Green, "GreenLevel", greenLevels);
    buildLevels(world::LevelMode::Snow, "SnowLevel", snowLevels);
    buildLevels(world::LevelMode::City, "CityLevel", cityLevels);

    // The four buses in catalogue order.
    BusFactory::Assets busAssets;
    busAssets.EngineClip = game::SoundBank::EngineLoop();
    busAssets.ParkingImage = ui.ParkingImage;
    std::array<SceneObject*, 4> buses{};
    for (int i = 0; i < BusFactory::BusCount; ++i)
        buses[static_cast<size_t>(i)] = &BusFactory::BuildBus(rt, i, busAssets);

    // Last, the level manager: its creation sets the level up.
    SceneObject& managerObject = rt.CreateObject("LevelManager");
    auto& manager = managerObject.AddComponent<game::LevelManager>();
    manager.TerrainEnvironment = &terrainEnv;
    manager.CityEnvironment = &cityEnv;
    manager.GreenEnv = &greenEnv;
    manager.SnowEnv = &snowEnv;
    manager.SnowParticles = &snowfall;
    manager.Arrow = &arrow;
    manager.Trn = &terrain;
    manager.GreenLayers = greenLayers;
    manager.SnowLayers = snowLayers;
    manager.RoadMat = roadMat;
    manager.RoadSidesMat = sidesMat;
    manager.SimpleRoad = simpleRoad;
    manager.SnowRoad = snowRoad;
    manager.SimpleRoadSide = simpleSide;
    manager.SnowRoadSide = snowSide;
    manager.SnowSky = snowSky;
    manager.GreenSky = greenSky;
    manager.CitySky = citySky;
    manager.GreenLevels = greenLevels;
    manager.SnowLevels = snowLevels;
    manager.CityLevels = cityLevels;
    manager.Buses = buses;
}

} // namespace scenes
