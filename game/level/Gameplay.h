/*
 * Makes the bus the meeting point of the play scene: waiting passengers and the on-screen buttons
 * both reach it through the static Instance. PlayUI asks it to start or stop the engine, open the
 * door and change the camera, while each PassengerMove reports its arrival by raising a counter
 * here.
 */
#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"

#include <vector>

namespace engine {
class BoxCollider;
class Image;
class PhysicsBody;
}
namespace vehicle {
class VehicleController;
}

namespace game {

// The live bus: takes the stops, runs the door and the boarding, reveals the
// drop point, reports the level's end, switches cameras and gates.
class Gameplay : public engine::Behaviour {
public:
    engine::Image* ParkingImage = nullptr;
    engine::SceneObject* Doors = nullptr;
    engine::SceneObject* PassengersObject = nullptr;
    std::vector<engine::SceneObject*> Passengers;
    int PassengersCount = 0;
    // Raised by one by each PassengerMove that reaches its seat. The one that makes it equal
    // PassengersCount calls ActiveBusControls, so with 3 expected the third arrival does.
    int PassengersSitCount = 0;
    engine::SceneObject* DriveCamera = nullptr;
    // PlayUI ignores the camera button while this object is active in the hierarchy.
    engine::SceneObject* ParkingCamera = nullptr;
    engine::SceneObject* DriverCamera = nullptr;
    engine::SceneObject* Headlights = nullptr;
    engine::BoxCollider* BodyBoxCollider = nullptr;
    engine::Vec3 BoxColliderCentreForCity{0.0f};
    engine::Vec3 BoxColliderSizeForCity{1.0f};

    bool IsEngineRunning = false;

    static inline engine::WeakRef<Gameplay> Instance;

    void OpenDoor();
    void ActiveBusControls();
    void ChangeCamera();
    void EngineOn();
    void EngineOff();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerLeave(engine::Collider& other) override;

    bool IsDriverCameraActive() const { return isDriverCameraActive; }

private:
    void GetAllPassengers();
    void PickPassenger();
    void SetPassengersOnSeat();
    void AddFill();
    vehicle::VehicleController* Controller() const;
    engine::PhysicsBody* Body() const;

    bool IsGameOver = false;
    bool isDriverCameraActive = false;
    engine::SceneObject* engineSoundAudioSource = nullptr;
};

} // namespace game
