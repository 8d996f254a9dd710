/*
 * Builds the world that the vehicle tests drive in and steps it at 60 frames a second. The
 * constructor lays the ground, assembles the bus while it is hidden, shows it and lets it settle,
 * so a test starts with a bus at rest. Rt owns the scene objects; Bus, Body and Controller merely
 * point into it.
 */
#include "VehicleTestBed.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"

namespace vehicle_test {

using engine::Vec3;

VehicleTestBed::VehicleTestBed(int wheelCount, float mass)
{
    // Ground: a 2 km square of two triangles, top at y = 0.
    engine::SceneObject& ground = Rt.CreateObject("Ground");
    const float h = 1000.0f;
    std::vector<Vec3> v{{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // This winding makes both triangles face up (+y) by the right-hand rule.
    ground.AddComponent<engine::MeshCollider>(v, std::vector<uint32_t>{0, 2, 1, 0, 3, 2}).Layer = engine::PhysicsLayer::Ground;

    // The bus as the scene makes it: built hidden, shown once placed.
    engine::SceneObject& bus = Rt.CreateObject("Bus");
    bus.SetActive(false);
    Bus = &bus;
    Body = &bus.AddComponent<engine::PhysicsBody>();
    Body->Mass = mass;
    Body->LinearDamping = 0.02f;
    Body->AngularDamping = 0.1f;
    Body->SetCenterOfMassOffset(Vec3(0.0f, 0.75f, -0.3f));
    // The box spans y from 0.3 to 2.9, clear of the road, so the wheels carry the bus.
    auto& box = bus.AddComponent<engine::BoxCollider>(Vec3(3.0f, 2.6f, 12.0f), Vec3(0.0f, 0.3f + 1.3f, 0.0f));
    box.Layer = engine::PhysicsLayer::Vehicle;

    Controller = &bus.AddComponent<vehicle::VehicleController>();
    Controller->EngineClip = std::make_shared<engine::AudioClip>(engine::AudioClip{"engine", 1.0, 44100, {}});
    // Axle positions along z. The first is steered and the others are powered; any count but 6
    // gives two axles.
    std::vector<float> axles{3.6f, -2.4f};
    if (wheelCount == 6)
        axles.push_back(-3.8f);
    for (size_t a = 0; a < axles.size(); ++a) {
        for (float side : {-1.0f, 1.0f}) {
            engine::SceneObject& visual = bus.CreateChild("Wheel" + std::to_string(Controller->Wheels.size()));
            vehicle::WheelSetup w;
            w.Visual = &visual;
            w.LocalPosition = Vec3(side * 1.2f, 0.5f, axles[a]);
            visual.GetTransform().LocalPosition = w.LocalPosition;
            w.Radius = 0.5f;
            w.IsSteered = a == 0;
            w.IsPowered = a != 0;
            Controller->Wheels.push_back(w);
        }
    }
    // Shown once the wheel list is complete, so the controller is not enabled with half a bus.
    bus.SetActive(true);
    Controller->IsSemiAutomaticGear = true;
    // Let it settle on its springs and let the behaviours start.
    Simulate(1.0);
}

void VehicleTestBed::Simulate(double seconds)
{
    Rt.RunFor(seconds, 1.0 / 60.0);
}

double VehicleTestBed::DriveUntilKmh(const vehicle::DrivingControls& controls, float kmh, double timeout)
{
    const double start = Rt.Clock().GameTime();
    while (Rt.Clock().GameTime() - start < timeout) {
        Controller->Controls = controls;
        Rt.Frame(1.0 / 60.0);
        // The sign of kmh picks the direction: 50 waits for 50 or faster, -5 for reversing at 5 or
        // faster. The test follows the frame, so a zero timeout runs no frame and returns -1.
        if (kmh >= 0 ? Controller->SpeedKmh() >= kmh : Controller->SpeedKmh() <= kmh)
            return Rt.Clock().GameTime() - start;
    }
    return -1.0;
}

float VehicleTestBed::UpDotY() const { return Bus->GetTransform().Up().y; }
Vec3 VehicleTestBed::Position() const { return Bus->GetTransform().Position(); }

} // namespace vehicle_test
