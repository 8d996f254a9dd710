#include "scenes/bus/BusFactory.h"

#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Gameplay.h"
#include "game/level/VehicleExhaust.h"
#include "scenes/bus/BusModel.h"
#include "scenes/bus/PassengerFactory.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/ChaseCamera.h"
#include "scenes/bus/ModeGrip.h"
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace scenes {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int CameraPriority = 10;

// Which seat each boarding path ends on (index into BusModel::Seats): spread
// over both sides and along the saloon so the five passengers never share.
constexpr std::array<size_t, BusFactory::PathCount> PathSeats{4, 10, 17, 23, 28};

// How hard each bus drives, gentlest first; loosely after the showroom's
// power, suspension and brake bars. These are buses, not cars: the first
// tops out at about 70 km/h and a bought one is only a little quicker.
struct DrivingTune {
    float Mass;
    float TopSpeedKmh;
    float EngineTorque;     // N·m
    float BrakeForce;       // N
    float SuspensionStiffness;
};
constexpr std::array<DrivingTune, BusFactory::BusCount> Tunes{{
    {9500.0f, 70.0f, 1400.0f, 50000.0f, 24.0f},
    {11000.0f, 76.0f, 1800.0f, 62000.0f, 27.0f},
    {10000.0f, 82.0f, 2100.0f, 70000.0f, 30.0f},
    {12000.0f, 88.0f, 2600.0f, 82000.0f, 33.0f},
}};

void Render(SceneObject& o, std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material)
{
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

SceneObject& Child(SceneObject& parent, const std::string& name, Vec3 at)
{
    SceneObject& o = parent.CreateChild(name);
    o.GetTransform().LocalPosition = at;
    return o;
}

// Turns a child of the (unmoved) bus root to look from where it stands at a point.
void Aim(SceneObject& o, Vec3 target)
{
    o.GetTransform().LookAt(target);
}

void BuildModel(SceneObject& bus, const BusLook& look, const BusModel::Parts& parts)
{
    SceneObject& model = bus.CreateChild("Model");
    Render(model.CreateChild("Body"), parts.Body, BusModel::PaintMaterial(look));
    Render(model.CreateChild("Glass"), parts.Glass, BusModel::GlassMaterial());
    Render(model.CreateChild("FrontLamps"), parts.FrontLamps, BusModel::LampMaterial());
    Render(model.CreateChild("TailLamps"), parts.TailLamps, BusModel::TailLampMaterial());
    Render(model.CreateChild("RouteSign"), parts.RouteSign, BusModel::SignMaterial());
    SceneObject& interior = model.CreateChild("Interior");
    Render(interior, parts.Interior, BusModel::PaintMaterial(look));
    interior.GetComponent<engine::MeshRenderer>()->IsCastingShadows = false;
}

struct WheelPlace {
    std::string Name;
    Vec3 Position;
    bool IsFront;
};

std::vector<WheelPlace> WheelPlaces(const BusLook& look)
{
    const float x = look.Width * 0.5f - look.WheelWidth * 0.5f + 0.04f;
    std::vector<WheelPlace> places;
    places.push_back({"WheelFrontLeft", {-x, look.WheelRadius, look.FrontAxleZ}, true});
    places.push_back({"WheelFrontRight", {x, look.WheelRadius, look.FrontAxleZ}, true});
    for (size_t i = 0; i < look.RearAxlesZ.size(); ++i) {
        const std::string axle = i == 0 ? "Rear" : "Rear" + std::to_string(i + 1);
        places.push_back({"Wheel" + axle + "Left", {-x, look.WheelRadius, look.RearAxlesZ[i]}, false});
        places.push_back({"Wheel" + axle + "Right", {x, look.WheelRadius, look.RearAxlesZ[i]}, false});
    }
    return places;
}

std::vector<SceneObject*> BuildWheels(SceneObject& bus, const BusLook& look, const BusModel::Parts& parts)
{
    const auto& mesh = parts.Wheel;
    auto material = BusModel::PaintMaterial(look);
    std::vector<SceneObject*> wheels;
    for (const WheelPlace& p : WheelPlaces(look)) {
        SceneObject& wheel = Child(bus, p.Name, p.Position);
        Render(wheel, mesh, material);
        wheels.push_back(&wheel);
    }
    return wheels;
}

// The front door. City buses have two leaves that swing outwards from
// their outer hinges; coaches have one plug panel that steps out and slides
// back along the body.
SceneObject& BuildDoors(SceneObject& bus, const BusLook& look, const BusModel::Parts& parts)
{
    const float x = look.Width * 0.5f - 0.02f;
    SceneObject& doors = Child(bus, "Doors", {x, 0.0f, 0.0f});
    auto& animator = doors.AddComponent<engine::Animator>();
    const float opening = look.DoorFrontZ - look.DoorRearZ;
    if (look.IsCoach) {
        SceneObject& panel = Child(doors, "DoorPanel", {0.05f, 0.0f, look.DoorRearZ});
        Render(panel, parts.DoorRear, BusModel::PaintMaterial(look));
        animator.AddOffsetTrack("DoorOpen", &panel, {0.16f, 0.0f, -(opening - 0.05f)}, 1.3f);
    } else {
        SceneObject& rear = Child(doors, "DoorLeafRear", {0.0f, 0.0f, look.DoorRearZ});
        Render(rear, parts.DoorRear, BusModel::PaintMaterial(look));
        SceneObject& front = Child(doors, "DoorLeafFront", {0.0f, 0.0f, look.DoorFrontZ});
        Render(front, parts.DoorFront, BusModel::PaintMaterial(look));
        // Turning +Z about +Y swings towards +X: out of the bus.
        animator.AddRotationTrack("DoorOpen", &rear, {0, 1, 0}, 88.0f, 170.0f);
        animator.AddRotationTrack("DoorOpen", &front, {0, 1, 0}, -88.0f, 170.0f);
    }
    return doors;
}

// Five paths from the pavement outside the door, through it, down the aisle
// to a seat each. Every point but the seat is at the height a standing
// passenger's centre has above the ground, since passengers walk on the
// ground straight through the bus; the seat is raised by the sitting drop,
// well within reach of a walker that has come up the aisle.
void BuildWayPoints(SceneObject& bus, const BusLook& look)
{
    const float h = PassengerFactory::StandingCentreHeight;
    const float doorZ = (look.DoorRearZ + look.DoorFrontZ) * 0.5f;
    const float doorX = look.Width * 0.5f;
    const std::vector<BusModel::Seat> seats = BusModel::Seats(look);
    for (int path = 0; path < BusFactory::PathCount; ++path) {
        SceneObject& container = bus.CreateChild(BusFactory::PathName(path));
        const BusModel::Seat& seat = seats[std::min(PathSeats[static_cast<size_t>(path)], seats.size() - 1)];
        std::vector<Vec3> points{
            {doorX + 2.5f, h, doorZ},    // waiting side, out on the pavement
            {doorX, h, doorZ},           // in the doorway
            {0.1f, h, doorZ - 0.8f},     // past the step, by the driver
        };
        const float rowZ = seat.Position.z;
        for (float z = doorZ - 2.2f; z > rowZ + 0.6f; z -= 1.4f)
            points.push_back({0.0f, h, z});
        points.push_back({0.0f, h, rowZ});
        points.push_back({seat.Position.x, seat.Position.y + PassengerFactory::SitDrop, seat.Position.z});
        for (size_t i = 0; i < points.size(); ++i) {
            const bool isSeat = i + 1 == points.size();
            Child(container, isSeat ? "Seat" : "Point" + std::to_string(i + 1), points[i]);
        }
    }
}

struct Cameras {
    SceneObject* Drive;
    SceneObject* Parking;
    SceneObject* Driver;
};

Cameras BuildCameras(SceneObject& bus, const BusLook& look)
{
    const float doorZ = (look.DoorRearZ + look.DoorFrontZ) * 0.5f;

    // Chase view behind and above; the vehicle package's chase camera moves it.
    SceneObject& drive = Child(bus, "DriveCamera", {0.0f, look.Height + 3.9f, -look.Length * 0.5f - 12.0f});
    Aim(drive, {0.0f, 0.0f, 12.0f});
    auto& driveCam = drive.AddComponent<engine::Camera>();
    driveCam.Priority = CameraPriority;
    driveCam.FieldOfViewDegrees = 60.0f;
    // High enough over the roof that the road 30 m ahead, and a stop on it,
    // shows above the bus; a longer, taller coach sits a little further back.
    auto& chase = drive.AddComponent<vehicle::ChaseCamera>();
    chase.NearDistance = look.Length * 0.5f + 8.0f;
    chase.FarDistance = look.Length * 0.5f + 12.0f;
    chase.NearHeight = look.Height + 2.9f;
    chase.FarHeight = look.Height + 3.9f;

    // Fixed view from the pavement ahead of the door, over the waiting
    // passengers. Where buildings stand close to the kerb (the city), it
    // looks down along the bus's side from above the pavement instead, and
    // failing that from over the front corner of the roof.
    const Vec3 door{look.Width * 0.5f + 1.2f, 1.0f, doorZ - 0.6f};
    SceneObject& parking = Child(bus, "ParkingCamera", {look.Width * 0.5f + 6.5f, 2.8f, doorZ + 5.5f});
    Aim(parking, door);
    auto& clearance = parking.AddComponent<vehicle::CameraClearance>();
    clearance.LookAt = door;
    clearance.Places = {parking.GetTransform().LocalPosition,
                        {look.Width * 0.5f + 2.2f, 4.6f, doorZ + 7.5f},
                        {look.Width * 0.5f + 0.6f, look.Height + 2.2f, doorZ + 5.0f}};
    auto& parkingCam = parking.AddComponent<engine::Camera>();
    parkingCam.Priority = CameraPriority;
    parkingCam.FieldOfViewDegrees = 55.0f;
    parking.SetActive(false);

    // From the driver's seat, down the road over the instrument hood, which
    // fills the bottom of the picture as a dashboard does.
    const Vec3 eye = BusModel::DriverEyePosition(look);
    SceneObject& driver = Child(bus, "DriverCamera", eye);
    Aim(driver, eye + Vec3(0.05f, -0.2f, 1.0f));
    auto& driverCam = driver.AddComponent<engine::Camera>();
    driverCam.Priority = CameraPriority;
    driverCam.FieldOfViewDegrees = 70.0f;
    driverCam.Near = 0.1f;
    driver.SetActive(false);

    return {&drive, &parking, &driver};
}

SceneObject& BuildHeadlights(SceneObject& bus, const BusLook& look, const BusModel::Parts& parts)
{
    SceneObject& lights = bus.CreateChild("Headlights");
    const auto& lens = parts.HeadlampLens;
    auto lit = BusModel::LitLensMaterial();
    const auto lamps = BusModel::HeadlampPositions(look);
    for (size_t i = 0; i < lamps.size(); ++i) {
        SceneObject& lamp = Child(lights, i == 0 ? "HeadlightLeft" : "HeadlightRight", lamps[i] + Vec3(0, 0, 0.01f));
        Aim(lamp, lamp.GetTransform().LocalPosition + Vec3(0.0f, -0.06f, 1.0f));
        auto& light = lamp.AddComponent<engine::Light>();
        light.Type = engine::LightType::Spot;
        light.Color = {1.0f, 0.96f, 0.85f, 1.0f};
        light.Intensity = 2.0f;
        light.Range = 45.0f;
        light.SpotAngleDegrees = 55.0f;
        Render(lamp, lens, lit);
    }
    lights.SetActive(false);
    return lights;
}

engine::ParticleEmitter& BuildExhaust(SceneObject& bus, const BusLook& look, int index)
{
    SceneObject& pipe = Child(bus, "Exhaust", BusModel::TailpipePosition(look));
    auto& smoke = pipe.AddComponent<engine::ParticleEmitter>();
    smoke.IsPlayingOnCreate = false;
    smoke.Space = engine::ParticleSpace::World;
    smoke.Direction = {0.0f, 0.25f, -1.0f};
    smoke.ConeAngleDegrees = 25.0f;
    smoke.EmissionRate = 14.0f;
    smoke.Lifetime = 1.8f;
    smoke.StartSpeed = 1.4f;
    smoke.StartSize = 0.15f;
    smoke.EndSize = 0.8f;
    smoke.StartColor = {0.35f, 0.35f, 0.36f, 0.55f};
    smoke.EndColor = {0.6f, 0.6f, 0.62f, 0.0f};
    smoke.Gravity = {0.0f, 0.5f, 0.0f};
    smoke.SetMaxParticles(8);
    smoke.SetSeed(0xB05u + static_cast<uint32_t>(index));
    return smoke;
}

// Physics, the body box and the driving package, tuned per bus.
engine::BoxCollider& AddPhysics(SceneObject& bus, const BusLook& look, const DrivingTune& tune)
{
    auto& body = bus.AddComponent<engine::PhysicsBody>();
    body.Mass = tune.Mass;
    body.LinearDamping = 0.02f;
    body.AngularDamping = 0.1f;
    // Engine, batteries and axles sit low: keep the mass well under the middle.
    body.SetCenterOfMassOffset({0.0f, 0.75f, -0.3f});

    const float bottom = look.BodyBottom;
    auto& box = bus.AddComponent<engine::BoxCollider>(Vec3(look.Width, look.Height - bottom, look.Length),
                                                      Vec3(0.0f, (look.Height + bottom) * 0.5f, 0.0f));
    box.Layer = engine::PhysicsLayer::Vehicle;
    return box;
}

void AddDriving(SceneObject& bus, const BusLook& look, const DrivingTune& tune, const std::vector<SceneObject*>& wheels,
                const BusFactory::Assets& assets)
{
    // The engine loop lives under "All Audio Sources"; the bus mutes it by hiding that.
    SceneObject& audio = bus.CreateChild("All Audio Sources");
    audio.AddComponent<engine::AudioSource>(assets.EngineClip, true);

    auto& controller = bus.AddComponent<vehicle::VehicleController>();
    controller.EngineClip = assets.EngineClip;
    controller.IsPlayerVehicle = true;
    vehicle::VehicleTuning& t = controller.Tuning;
    t.TopSpeedKmh = tune.TopSpeedKmh;
    t.EngineTorque = tune.EngineTorque;
    t.BrakeForce = tune.BrakeForce;
    t.HoldForce = tune.Mass * 2.0f;
    t.SuspensionStiffness = tune.SuspensionStiffness;
    bus.AddComponent<ModeGrip>().DryFrictionSlip = t.FrictionSlip;
    const std::vector<WheelPlace> places = WheelPlaces(look);
    for (size_t i = 0; i < places.size() && i < wheels.size(); ++i) {
        vehicle::WheelSetup w;
        w.Visual = wheels[i];
        w.LocalPosition = places[i].Position;
        w.Radius = look.WheelRadius;
        w.IsSteered = places[i].IsFront;
        // The first rear axle drives; a coach's axle behind it only carries.
        w.IsPowered = !places[i].IsFront && std::abs(places[i].Position.z - look.RearAxlesZ.front()) < 1e-3f;
        controller.Wheels.push_back(w);
    }
}

} // namespace

std::string BusFactory::PathName(int path) { return "WayPoints" + std::to_string(path + 1); }

SceneObject& BusFactory::BuildBus(engine::Runtime& rt, int index, const Assets& assets)
{
    index = std::clamp(index, 0, BusCount - 1);
    const BusLook look = BusModel::LookOf(index);
    const DrivingTune& tune = Tunes[static_cast<size_t>(index)];

    SceneObject& bus = rt.CreateObject(look.Name);
    // Hidden from the start: the level shows the chosen bus once it is placed.
    bus.SetActive(false);

    std::optional<BusModel::Parts> ownParts;
    if (!assets.Parts)
        ownParts = BusModel::BuildParts(look);
    const BusModel::Parts& parts = assets.Parts ? *assets.Parts : *ownParts;
    BuildModel(bus, look, parts);
    const std::vector<SceneObject*> wheels = BuildWheels(bus, look, parts);
    SceneObject& doors = BuildDoors(bus, look, parts);
    BuildWayPoints(bus, look);
    const Cameras cameras = BuildCameras(bus, look);
    SceneObject& headlights = BuildHeadlights(bus, look, parts);
    engine::ParticleEmitter& smoke = BuildExhaust(bus, look, index);

    engine::BoxCollider& box = AddPhysics(bus, look, tune);
    AddDriving(bus, look, tune, wheels, assets);

    auto& exhaust = bus.AddComponent<game::VehicleExhaust>();
    exhaust.SmokeParticle = {&smoke};
    exhaust.MinimumParticles = 8;
    exhaust.MaximumParticles = 40;

    auto& gameplay = bus.AddComponent<game::Gameplay>();
    gameplay.ParkingImage = assets.ParkingImage;
    gameplay.Doors = &doors;
    gameplay.DriveCamera = cameras.Drive;
    gameplay.ParkingCamera = cameras.Parking;
    gameplay.DriverCamera = cameras.Driver;
    gameplay.Headlights = &headlights;
    gameplay.BodyBoxCollider = &box;
    // City streets are tight: a box a little shorter and narrower than the body.
    gameplay.BoxColliderSizeForCity = box.Size - Vec3(0.1f, 0.1f, 0.3f);
    gameplay.BoxColliderCentreForCity = box.Center + Vec3(0.0f, 0.05f, 0.0f);

    return bus;
}

} // namespace scenes
