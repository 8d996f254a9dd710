#pragma once
#include "engine/Runtime.h"
#include "vehicle/VehicleController.h"

namespace engine {
class PhysicsBody;
}

namespace vehicle_test {

// A flat ground and a bus built the way a scene builds one: a 12 x 3 x 2.6 m
// box body of 10 t with a low centre of mass, four or six wheels (steered
// front axle, powered rear axles) and the controller with the engine sound.
// Simulate() runs frames of 1/60 s.
class VehicleTestBed {
public:
    explicit VehicleTestBed(int wheelCount = 4, float mass = 10000.0f);

    engine::Runtime Rt;
    engine::SceneObject* Bus = nullptr;
    engine::PhysicsBody* Body = nullptr;
    vehicle::VehicleController* Controller = nullptr;

    void Simulate(double seconds);
    // Drives with this input until the speed reaches kmh or time runs out;
    // returns the game seconds it took, or a negative number.
    double DriveUntilKmh(const vehicle::DrivingControls& controls, float kmh, double timeout);
    float UpDotY() const;
    engine::Vec3 Position() const;
};

} // namespace vehicle_test
