#include "scenes/GamePlayScene.h"

#include "engine/Runtime.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "game/level/ArrowFollow.h"
#include "scenes/ArrowUpright.h"
#include "scenes/ContentCache.h"
#include "scenes/LevelContentBuilder.h"
#include "scenes/PlayGuidanceBuilder.h"
#include "scenes/PlayInterfaceBuilder.h"
#include "scenes/ScenePieces.h"
#include "scenes/SoundBank.h"
#include "scenes/bus/BusFactory.h"
#include "scenes/world/DressingScatter.h"
#include "scenes/world/HeightField.h"
#include "scenes/world/WorldGeometry.h"
#include "vehicle/FollowPlayerVehicle.h"

#include <algorithm>

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

namespace {
// Trunks, posts, fences and rocks stop the bus: one static mesh per environment.
// The mesh and its tree are the cache's, shared by every load.
void AddDressingCollision(SceneObject& env, const std::shared_ptr<const engine::CollisionMesh>& solid)
{
    if (!solid)
        return;
    auto& collider = env.CreateChild("DressingCollision").AddComponent<engine::MeshCollider>(solid);
    collider.Layer = world::WorldGeometry::SCENERY_LAYER;
    env.GetRuntime().Physics().SetLayersCollide(world::WorldGeometry::SCENERY_LAYER, engine::PhysicsLayer::Passenger, false);
}
} // namespace

void GamePlayScene::Build(engine::Runtime& rt)
{
    ContentCache& cache = ContentCache::Get(rt);
    if (!cache.IsOk()) {
        rt.Log().Write("the play scene was not built: " + cache.Error());
        return;
    }
    // The first start builds the trees of the ground to be shown beside the
    // rest of the scene; later ones find them built.
    using world::LevelMode;
    if (LevelContentBuilder::LevelToShow(LevelMode::Green) != 0 || LevelContentBuilder::LevelToShow(LevelMode::Snow) != 0)
        cache.BuildTreeAhead(cache.TerrainCollision());
    if (LevelContentBuilder::LevelToShow(LevelMode::City) != 0)
        cache.BuildTreeAhead(cache.CityCollision());
    GamePlayScene scene(rt, cache);
    scene.AddSunAndSky();
    scene.AddTerrain();
    scene.AddModeDressing();
    scene.AddCity();
    scene.AddSnowfall();
    scene.AddArrow();
    // The play interface before the buses: they point at its stop indicator.
    scene.AddInterface();
    PlayGuidanceBuilder::Build(rt, cache.Content());
    scene.AddLevels();
    scene.AddBuses();
    // Last, the level manager: its creation sets the level up.
    scene.AddLevelManager();
}

GamePlayScene::GamePlayScene(engine::Runtime& rt, const ContentCache& cache) : rt_(rt), cache_(cache), content_(cache.Content()) {}

// The render settings start as Green's; the level manager sets the mode's.
void GamePlayScene::AddSunAndSky()
{
    auto& render = rt_.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    SceneObject& sun = rt_.CreateObject("Sun");
    auto& sunLight = sun.AddComponent<engine::Light>();
    sunLight.Type = engine::LightType::Directional;
    sunLight.Intensity = 1.0f;
    sunLight.IsCastingShadows = true;
    sun.GetTransform().LocalRotation = glm::quatLookAtLH(glm::normalize(Vec3(-0.4f, -0.8f, 0.45f)), Vec3(0, 1, 0));
    render.SetSkyMaterial(modeLooks_.GreenSky);
}

// The terrain landscape shared by Green and Snow.
void GamePlayScene::AddTerrain()
{
    SceneObject& env = AddEnvironment("TerrainEnvironment", cache_.TerrainMeshes(), cache_.TerrainCollision(), modeLooks_.RoadMat, modeLooks_.RoadSidesMat);
    SceneObject& terrainObject = env.CreateChild("Terrain");
    // The height grid starts at its origin corner, where its object stands.
    const engine::Vec2 origin = content_.Terrain.Ground().Origin();
    terrainObject.GetTransform().LocalPosition = {origin.x, 0.0f, origin.y};
    auto& terrain = terrainObject.AddComponent<engine::Terrain>();
    content_.Terrain.Ground().ApplyTo(terrain);
    terrain.SetLayers(modeLooks_.GreenLayers);
    if (cache_.TerrainMeshes().Water)
        if (auto* water = ScenePieces::Renderer(ScenePieces::WithMesh(env, "WaterSurface", cache_.TerrainMeshes().Water, looks_.Water)))
            water->IsCastingShadows = false;
    ScenePieces::WaterVolumes(env, content_.Terrain.Data().Water, looks_.ZoneMesh, looks_.Water, false);
    env.SetActive(false);
    terrainEnv_ = &env;
    terrain_ = &terrain;
}

// Trees, bushes and rocks of Green and of Snow on the shared terrain.
void GamePlayScene::AddModeDressing()
{
    // A mode the level manager will not show gets an empty dressing object:
    // the cache then never builds (nor keeps) the meshes of a mode not played.
    static const std::optional<world::DressingSettings> none;
    const bool green = LevelContentBuilder::LevelToShow(world::LevelMode::Green) != 0;
    const bool snow = LevelContentBuilder::LevelToShow(world::LevelMode::Snow) != 0;
    greenEnv_ = &AddDressing("GreenEnv", green ? content_.Terrain.Data().GreenDressing : none);
    snowEnv_ = &AddDressing("SnowEnv", snow ? content_.Terrain.Data().SnowDressing : none);
}

void GamePlayScene::AddCity()
{
    auto cityRoadMat = ScenePieces::Paint("CityRoad", {1, 1, 1, 1}, engine::Texture::Make("CityAsphalt", engine::TextureKind::Asphalt, {0.22f, 0.22f, 0.24f, 1}, {0.3f, 0.3f, 0.31f, 1}, 1.0f));
    auto cityKerbMat = ScenePieces::Paint("CityKerb", {0.7f, 0.7f, 0.7f, 1});
    SceneObject& city = AddEnvironment("CityEnvironment", cache_.CityMeshes(), cache_.CityCollision(), cityRoadMat, cityKerbMat);
    const world::WorldMeshes& m = cache_.CityMeshes();
    // The picture's ground is coarser than the collision's (see the cache).
    if (m.Ground)
        ScenePieces::WithMesh(city, "Ground", cache_.CityPictureGround(), ScenePieces::Paint("CityGround", {1, 1, 1, 1}));
    if (m.Pavements)
        ScenePieces::WithMesh(city, "Pavements", m.Pavements, ScenePieces::Paint("Pavement", {1, 1, 1, 1}, engine::Texture::Make("Paving", engine::TextureKind::Checker, {0.62f, 0.6f, 0.57f, 1}, {0.55f, 0.53f, 0.5f, 1}, 2.0f)));
    if (m.Buildings)
        ScenePieces::WithMesh(city, "Buildings", m.Buildings, ScenePieces::Paint("Buildings", {1, 1, 1, 1}, engine::Texture::Make("Facade", engine::TextureKind::Windows, {0.75f, 0.7f, 0.64f, 1}, {0.2f, 0.25f, 0.32f, 1}, 1.0f)));
    if (m.LitWindows) {
        auto lit = ScenePieces::Paint("LitWindows", {1.0f, 0.86f, 0.55f, 1});
        lit->Emissive = {1.0f, 0.82f, 0.5f};
        if (auto* windows = ScenePieces::Renderer(ScenePieces::WithMesh(city, "LitWindows", m.LitWindows, lit)))
            windows->IsCastingShadows = false;
    }
    if (LevelContentBuilder::LevelToShow(world::LevelMode::City) != 0)
        AddCityFurniture(city);
    ScenePieces::WaterVolumes(city, content_.City.Data().Water, looks_.ZoneMesh, looks_.Water, true);
    city.SetActive(false);
    cityEnv_ = &city;
}

void GamePlayScene::AddCityFurniture(SceneObject& city)
{
    const ContentCache::Dressing& furnitureSet = cache_.CityFurniture();
    int n = 0;
    for (const auto& mesh : furnitureSet.Meshes) {
        const std::string id = std::to_string(++n);
        // Lamps, benches and bins: a few pixels under the fog beyond a couple of blocks.
        if (auto* furniture = ScenePieces::Renderer(ScenePieces::WithMesh(city, "Furniture" + id, mesh, ScenePieces::Paint("Furniture" + id, {1, 1, 1, 1}))))
            furniture->DrawDistance = 160.0f;
    }
    AddDressingCollision(city, furnitureSet.Collision);
}

// Snowfall over the player's surroundings, already falling when the level starts.
void GamePlayScene::AddSnowfall()
{
    SceneObject& snowfall = rt_.CreateObject("SnowParticles");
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
    snowfall.SetActive(false);
    snowfall_ = &snowfall;
}

// The guidance arrow.
void GamePlayScene::AddArrow()
{
    SceneObject& arrow = rt_.CreateObject("Arrow");
    // The model stays level over the roof whichever way the arrow turns.
    SceneObject& model = arrow.CreateChild("Model");
    model.AddComponent<ArrowUpright>();
    for (auto* part : {ScenePieces::Renderer(ScenePieces::WithMesh(model, "Chevron", looks_.ArrowMesh, looks_.Arrow)),
                       ScenePieces::Renderer(ScenePieces::WithMesh(model, "Rim", looks_.ArrowRimMesh, looks_.ArrowRim))})
        if (part)
            part->IsCastingShadows = false;
    auto& follow = arrow.AddComponent<game::ArrowFollow>();
    follow.ArrowHeightFromPlayer = 4.6f;
    arrow.SetActive(false);
    arrow_ = &arrow;
}

void GamePlayScene::AddInterface()
{
    PlayInterfaceBuilder::Assets assets;
    assets.Horn = game::SoundBank::Horn();
    parkingImage_ = PlayInterfaceBuilder::Build(rt_, assets).ParkingImage;
}

// The fifteen levels of each mode.
void GamePlayScene::AddLevels()
{
    SceneObject& root = rt_.CreateObject("Levels");
    AddLevelsOf(world::LevelMode::Green, "GreenLevel", root, greenLevels_);
    AddLevelsOf(world::LevelMode::Snow, "SnowLevel", root, snowLevels_);
    AddLevelsOf(world::LevelMode::City, "CityLevel", root, cityLevels_);
}

// The four buses in catalogue order.
void GamePlayScene::AddBuses()
{
    BusFactory::Assets assets;
    assets.EngineClip = game::SoundBank::EngineLoop();
    assets.ParkingImage = parkingImage_;
    for (int i = 0; i < BusFactory::BusCount; ++i) {
        assets.Parts = &cache_.BusParts(i);
        buses_[static_cast<size_t>(i)] = &BusFactory::BuildBus(rt_, i, assets);
    }
}

void GamePlayScene::AddLevelManager()
{
    auto& manager = rt_.CreateObject("LevelManager").AddComponent<game::LevelManager>();
    manager.TerrainEnvironment = terrainEnv_;
    manager.CityEnvironment = cityEnv_;
    manager.GreenEnv = greenEnv_;
    manager.SnowEnv = snowEnv_;
    manager.SnowParticles = snowfall_;
    manager.Arrow = arrow_;
    manager.Trn = terrain_;
    modeLooks_.HandTo(manager);
    manager.GreenLevels = greenLevels_;
    manager.SnowLevels = snowLevels_;
    manager.CityLevels = cityLevels_;
    manager.Buses = buses_;
}

SceneObject& GamePlayScene::AddEnvironment(const std::string& name, const world::WorldMeshes& meshes,
                                           const std::shared_ptr<const engine::CollisionMesh>& collision,
                                           const std::shared_ptr<engine::Material>& roadMat,
                                           const std::shared_ptr<engine::Material>& sidesMat)
{
    SceneObject& env = rt_.CreateObject(name);
    if (collision) {
        auto& ground = env.CreateChild("GroundCollision").AddComponent<engine::MeshCollider>(collision);
        ground.Layer = engine::PhysicsLayer::Default;
    }
    // Every map has roads, so its geometry always holds a road mesh.
    if (auto* roads = ScenePieces::Renderer(ScenePieces::WithMesh(env, "Roads", meshes.Roads, roadMat)))
        roads->IsCastingShadows = false;
    if (meshes.RoadSides)
        if (auto* sides = ScenePieces::Renderer(ScenePieces::WithMesh(env, "RoadSides", meshes.RoadSides, sidesMat)))
            sides->IsCastingShadows = false;
    if (meshes.Bridges)
        ScenePieces::WithMesh(env, "Bridges", meshes.Bridges, ScenePieces::Paint("Bridge", {0.62f, 0.6f, 0.56f, 1}));
    return env;
}

SceneObject& GamePlayScene::AddDressing(const std::string& name, const std::optional<world::DressingSettings>& settings)
{
    SceneObject& env = rt_.CreateObject(name);
    if (settings) {
        // Scattered and built once per process by the cache: these settings
        // are the terrain's Green or Snow ones.
        const bool isSnow = &settings == &content_.Terrain.Data().SnowDressing;
        const ContentCache::Dressing& dressing = isSnow ? cache_.SnowDressing() : cache_.GreenDressing();
        int n = 0;
        for (const auto& mesh : dressing.Meshes) {
            const std::string id = std::to_string(++n);
            ScenePieces::WithMesh(env, "Dressing" + id, mesh, ScenePieces::Paint(name + id, {1, 1, 1, 1}));
        }
        AddDressingCollision(env, dressing.Collision);
    }
    env.SetActive(false);
    return env;
}

void GamePlayScene::AddLevelsOf(world::LevelMode mode, const std::string& prefix, SceneObject& root, LevelObjects& out)
{
    const world::LevelSet& set = content_.Levels(mode);
    // Only the level about to be played gets its passengers; the others are
    // shells: every level start builds the scene again for its own level.
    const int shown = LevelContentBuilder::LevelToShow(mode);
    for (size_t i = 0; i < set.Levels.size() && i < out.size(); ++i) {
        const bool full = shown < 0 || static_cast<size_t>(shown) == i + 1;
        out[i] = &LevelContentBuilder::Build(rt_, root, prefix + std::to_string(i + 1), set.Levels[i], looks_,
                                             full ? LevelContentBuilder::Detail::Full : LevelContentBuilder::Detail::Shell);
    }
}

} // namespace scenes
