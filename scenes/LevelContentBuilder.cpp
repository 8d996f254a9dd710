#include "scenes/LevelContentBuilder.h"

#include "engine/SceneObject.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LevelData.h"
#include "game/level/LevelManager.h"
#include "game/state/GameManager.h"
#include "scenes/LevelRoute.h"
#include "scenes/PlayLooks.h"
#include "scenes/ScenePieces.h"
#include "scenes/bus/PassengerFactory.h"
#include "scenes/world/LevelDefinition.h"
#include "scenes/world/LevelMode.h"
#include "scenes/world/WorldGeometry.h"

#include <cmath>

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

// The marker players see on the road: a translucent slab over the volume's
// floor, a bright frame round its edge, so where the bus has to stand reads
// at a glance, and a post at each corner that shows the place from afar.
void Zone(SceneObject& volume, const world::TriggerBox& box, const PlayLooks& looks, const std::shared_ptr<engine::Material>& material,
          const std::shared_ptr<engine::Material>& edge)
{
    auto unlit = [](SceneObject& o) {
        if (auto* renderer = ScenePieces::Renderer(o))
            renderer->IsCastingShadows = false;
        return &o;
    };
    SceneObject& slab = ScenePieces::WithMesh(volume, "Marker", looks.ZoneMesh, material);
    slab.GetTransform().LocalScale = {box.Size.x, 1.0f, box.Size.z};
    unlit(slab);
    const float hx = box.Size.x * 0.5f;
    const float hz = box.Size.z * 0.5f;
    constexpr float band = 0.35f;
    struct Side {
        Vec3 At;
        Vec3 Scale;
    };
    const Side sides[] = {{{-hx + band * 0.5f, 0.01f, 0.0f}, {band, 1.0f, box.Size.z}},
                          {{hx - band * 0.5f, 0.01f, 0.0f}, {band, 1.0f, box.Size.z}},
                          {{0.0f, 0.01f, -hz + band * 0.5f}, {box.Size.x, 1.0f, band}},
                          {{0.0f, 0.01f, hz - band * 0.5f}, {box.Size.x, 1.0f, band}}};
    int n = 0;
    for (const Side& side : sides) {
        SceneObject& strip = ScenePieces::WithMesh(volume, "MarkerEdge" + std::to_string(++n), looks.ZoneMesh, edge);
        strip.GetTransform().LocalPosition = side.At;
        strip.GetTransform().LocalScale = side.Scale;
        unlit(strip);
    }
    n = 0;
    for (float x : {-hx, hx})
        for (float z : {-hz, hz}) {
            SceneObject& post = ScenePieces::WithMesh(volume, "MarkerPost" + std::to_string(++n), looks.PostMesh, edge);
            post.GetTransform().LocalPosition = {x, 0.0f, z};
            post.GetTransform().LocalScale = {0.7f, LevelContentBuilder::MarkerPostHeight / 1.2f, 0.7f};
        }
}

SceneObject& Gate(SceneObject& parent, const world::GateData& data, const PlayLooks& looks, int index)
{
    // The trigger volume is the gate's object: entering it lifts the arm.
    SceneObject& gate = ScenePieces::Volume(parent, "Gate" + std::to_string(index), "Gate", data.Trigger());
    SceneObject& post = ScenePieces::WithMesh(gate, "Post", looks.PostMesh, looks.GatePost);
    const float half = data.Width * 0.5f;
    // The trigger reaches TriggerBefore ahead of the arm and TriggerAfter past it.
    const float armZ = (data.TriggerBefore - data.TriggerAfter) * 0.5f;
    post.GetTransform().LocalPosition = {-half - 0.4f, 0.0f, armZ};
    SceneObject& pivot = gate.CreateChild("ArmPivot");
    pivot.GetTransform().LocalPosition = {-half - 0.4f, 1.1f, armZ};
    SceneObject& arm = ScenePieces::WithMesh(pivot, "Arm", looks.ArmMesh, looks.GateArm);
    arm.GetTransform().LocalScale = {data.Width + 0.4f, 1.0f, 1.0f};
    auto& animator = gate.AddComponent<engine::Animator>();
    animator.AddRotationTrack("GateOpen", &pivot, {0.0f, 0.0f, 1.0f}, 80.0f, 90.0f);
    return gate;
}

// Hidden from the start, before anything is added to it: the level manager
// shows the chosen level.
SceneObject& HiddenLevel(SceneObject& levelsRoot, const std::string& name)
{
    SceneObject& level = levelsRoot.CreateChild(name);
    level.SetActive(false);
    return level;
}

} // namespace

SceneObject& LevelContentBuilder::Build(engine::Runtime& rt, SceneObject& levelsRoot, const std::string& name,
                                        const world::LevelDefinition& entry, const PlayLooks& looks, Detail detail)
{
    LevelContentBuilder level(rt, HiddenLevel(levelsRoot, name), entry, looks);
    level.AddStart();
    level.AddBusStop();
    level.AddPassengers(detail == Detail::Full);
    level.AddDropPoint();
    level.AddWaterAndGates();
    level.AddRoute();
    return level.level_;
}

LevelContentBuilder::LevelContentBuilder(engine::Runtime& rt, SceneObject& level, const world::LevelDefinition& entry, const PlayLooks& looks)
    : rt_(rt), level_(level), entry_(entry), looks_(looks), data_(level.AddComponent<game::LevelData>())
{
    data_.LevelTime = entry.LevelTime;
    data_.LevelReward = entry.LevelReward;
}

void LevelContentBuilder::AddStart()
{
    SceneObject& start = level_.CreateChild("LevelStartPosition");
    ScenePieces::Place(start, entry_.LevelStartPosition.Position, entry_.LevelStartPosition.Heading);
    data_.LevelStartPosition = &start;
}

// The pick-up volume with its marker, and the sign and shelter beside the road.
void LevelContentBuilder::AddBusStop()
{
    const world::TriggerBox& stop = entry_.PickPoint;
    SceneObject& pick = ScenePieces::Volume(level_, "PickPoint", "PickPoint", stop);
    Zone(pick, stop, looks_, looks_.StopZone, looks_.StopEdge);
    const Vec3 right(stop.Right().x, 0, stop.Right().y);
    SceneObject& sign = ScenePieces::WithMesh(level_, "BusStopSign", looks_.StopSign, looks_.SignBlue);
    sign.GetTransform().LocalPosition = stop.Position + right * (stop.Size.x * 0.5f + 1.2f);
    SceneObject& shelter = ScenePieces::WithMesh(level_, "Shelter", looks_.ShelterMesh, looks_.Shelter);
    ScenePieces::Place(shelter, stop.Position + right * (stop.Size.x * 0.5f + ShelterOffset), stop.Heading - 90.0f);
    // Solid for the bus, which keeps clear of it by the width of the gap to
    // the stop's volume; the passengers, who wait beside it and walk to the
    // door, pass through scenery.
    auto& solid = shelter.AddComponent<engine::BoxCollider>(ShelterSize, Vec3(0.0f, ShelterSize.y * 0.5f, 0.0f));
    solid.Layer = world::WorldGeometry::SCENERY_LAYER;
    rt_.Physics().SetLayersCollide(world::WorldGeometry::SCENERY_LAYER, engine::PhysicsLayer::Passenger, false);
}

int LevelContentBuilder::LevelToShow(world::LevelMode mode)
{
    const game::GameManager* gm = game::GameManager::Instance();
    if (!gm)
        return -1;
    // The same order and fallback as the level manager's SetLevel.
    const std::shared_ptr<game::LevelItem>* chosen = nullptr;
    world::LevelMode shown = world::LevelMode::Green;
    if (gm->IsGreenMode) {
        chosen = &gm->SelectedGreenLevel;
    } else if (gm->IsSnowMode) {
        chosen = &gm->SelectedSnowLevel;
        shown = world::LevelMode::Snow;
    } else if (gm->IsCityMode) {
        chosen = &gm->SelectedCityLevel;
        shown = world::LevelMode::City;
    }
    if (!chosen || shown != mode)
        return 0;
    const int id = *chosen ? (*chosen)->Id : 1;
    return id < 1 || id > game::LevelManager::LevelsPerMode ? 1 : id;
}

void LevelContentBuilder::AddPassengers(bool withFigures)
{
    // The container stands at the stop, so the guidance arrow points there.
    const Vec3 stop = entry_.PickPoint.Position;
    SceneObject& passengers = level_.CreateChild("Passengers");
    passengers.GetTransform().LocalPosition = stop;
    data_.Passengers = &passengers;
    if (!withFigures)
        return;
    for (const world::PassengerSpot& spot : entry_.Passengers) {
        // Passengers look towards the stop they wait at.
        engine::Vec2 toStop = engine::Vec2(stop.x - spot.Position.x, stop.z - spot.Position.z);
        float heading = glm::degrees(std::atan2(toStop.x, toStop.y));
        Vec3 at = spot.Position - stop + Vec3(0.0f, PassengerFactory::StandingCentreHeight, 0.0f);
        PassengerFactory::BuildPassenger(rt_, spot.Name, &passengers, at, heading);
    }
}

void LevelContentBuilder::AddDropPoint()
{
    SceneObject& drop = ScenePieces::Volume(level_, "DropPoint", "DropPoint", entry_.DropPoint);
    Zone(drop, entry_.DropPoint, looks_, looks_.DropZone, looks_.DropEdge);
    drop.SetActive(false);
    data_.DropPoint = &drop;
}

void LevelContentBuilder::AddWaterAndGates()
{
    ScenePieces::WaterVolumes(level_, entry_.Water, looks_.ZoneMesh, looks_.Water, true);
    for (size_t g = 0; g < entry_.Gates.size(); ++g)
        Gate(level_, entry_.Gates[g], looks_, static_cast<int>(g + 1));
}

void LevelContentBuilder::AddRoute()
{
    level_.AddComponent<LevelRoute>(entry_.Route);
}

} // namespace scenes
