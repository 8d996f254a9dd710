/*
 * Carries the bus through pick-up, drop-off and the end of the level, driven by trigger callbacks
 * and calls from outside. Staying on a PickPoint fills the parking image; when it is full, the bus
 * is set on the spot and frozen, and the gate button appears. OpenDoor later sends the passengers
 * walking, and ActiveBusControls frees the bus and shows the drop point, where a full image
 * completes the level. IsGameOver keeps these callbacks from reporting a second ending.
 */
#include "game/level/Gameplay.h"

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/level/ArrowFollow.h"
#include "game/level/LevelData.h"
#include "game/level/PassengerMove.h"
#include "game/level_ui/PlayUI.h"
#include "game/state/GameManager.h"
#include "vehicle/VehicleController.h"

#include <string>

namespace game {

namespace {
void SetFlag(engine::SceneObject* object, const std::string& flag, bool value)
{
    if (!object)
        return;
    if (auto* animator = object->GetComponent<engine::Animator>())
        animator->SetBool(flag, value);
}
void Show(engine::SceneObject* object, bool on)
{
    if (object)
        object->SetActive(on);
}
} // namespace

vehicle::VehicleController* Gameplay::Controller() const
{
    return Owner().GetComponent<vehicle::VehicleController>();
}

engine::PhysicsBody* Gameplay::Body() const
{
    return Owner().GetComponent<engine::PhysicsBody>();
}

void Gameplay::OnCreate()
{
    Instance = engine::WeakRef<Gameplay>::From(this);
    GameManager* gm = GameManager::Instance();
    // Outside city mode, or without a game manager, the collider keeps the box it was set up with.
    if (gm && gm->IsCityMode && BodyBoxCollider) {
        BodyBoxCollider->SetCenter(BoxColliderCentreForCity);
        BodyBoxCollider->SetSize(BoxColliderSizeForCity);
    }
}

void Gameplay::OnFirstFrame()
{
    if (auto* controller = Controller())
        controller->IsSemiAutomaticGear = true;
    PassengersCount = 0;
    PassengersSitCount = 0;
    // The passengers come from the level data as it stands two seconds later. Until then the count
    // is 0, so PickPassenger would set nobody walking.
    Invoke("GetAllPassengers", 2.0, [this] { GetAllPassengers(); });
    // The engine sounds are switched as a group through this child, which is found by name. If no
    // child has that name the pointer is null, and Show then does nothing.
    engineSoundAudioSource = Owner().FindChild("All Audio Sources");
    Show(engineSoundAudioSource, false);
}

void Gameplay::GetAllPassengers()
{
    LevelData* level = LevelData::Instance.Get();
    PassengersObject = level ? level->Passengers : nullptr;
    PassengersCount = PassengersObject ? static_cast<int>(PassengersObject->ChildCount()) : 0;
    GetRuntime().Log().Write("Passengers: " + std::to_string(PassengersCount));
    // Cleared even when the level has no passenger object, so the list cannot keep old entries
    // while the count reads 0.
    Passengers.clear();
    if (PassengersObject)
        Passengers = PassengersObject->Children();
}

void Gameplay::AddFill()
{
    // Each call adds one hundredth, so an empty image needs about a hundred trigger callbacks to
    // fill. The parking time therefore depends on how often those callbacks arrive.
    if (ParkingImage)
        ParkingImage->SetFillAmount(ParkingImage->GetFillAmount() + 0.01f);
}

void Gameplay::OnTriggerStay(engine::Collider& other)
{
    engine::SceneObject& volume = other.Owner();
    const std::string& tag = volume.Tag;
    PlayUI* ui = PlayUI::Instance.Get();

    if (tag == "PickPoint") {
        Show(ParkingImage ? &ParkingImage->Owner() : nullptr, true);
        // Fullness is tested before this callback adds its own share, so the pick-up happens on a
        // callback after the one that filled the image.
        if (ParkingImage && ParkingImage->GetFillAmount() == 1.0f) {
            if (ui)
                Show(ui->OpenGateButton, true);
            Show(&ParkingImage->Owner(), false);

            engine::Vec3 position = volume.GetTransform().Position();
            GameManager* gm = GameManager::Instance();
            // The bus with id 4 is set 0.2 higher than the others: a pick point at height 1.0 puts
            // it at 1.2.
            if (gm && gm->SelectedBus && gm->SelectedBus->Id == 4)
                position.y += 0.2f;
            GetTransform().SetPosition(position);
            GetTransform().SetRotation(volume.GetTransform().Rotation());

            // Removed only after its position and rotation have been copied to the bus. With the
            // volume gone, the same pick-up cannot be triggered again.
            GetRuntime().Destroy(volume);
            // The drop-off is measured with this same image, which would otherwise start out full
            // there.
            ParkingImage->SetFillAmount(0.0f);
            // Forces do not move a kinematic body, so the bus holds the pose just set until
            // ActiveBusControls releases it.
            if (auto* body = Body())
                body->SetKinematic(true);
            Show(engineSoundAudioSource, false);
            if (ui)
                ui->ShowDoorHandAnim();
        }
        AddFill();
    }
    if (tag == "Water") {
        if (!IsGameOver) {
            if (ui)
                ui->LevelFail();
            IsGameOver = true;
        }
    }
    if (tag == "DropPoint") {
        Show(ParkingImage ? &ParkingImage->Owner() : nullptr, true);
        // The image is not emptied here, so it can still be full on the next callback; IsGameOver
        // stops a second completion. It also prevents a level already lost in water from being
        // completed.
        if (ParkingImage && ParkingImage->GetFillAmount() == 1.0f && !IsGameOver) {
            if (ui)
                ui->LevelComplete();
            IsGameOver = true;
        }
        AddFill();
    }
}

void Gameplay::OnTriggerEnter(engine::Collider& other)
{
    if (other.Owner().Tag == "Gate")
        SetFlag(&other.Owner(), "GateOpen", true);
}

void Gameplay::OnTriggerLeave(engine::Collider& other)
{
    const std::string& tag = other.Owner().Tag;
    // Leaving early discards the progress, so parking takes one unbroken stay: a bus that drives
    // off at 0.6 starts again from 0.
    if ((tag == "PickPoint" || tag == "DropPoint") && ParkingImage)
        ParkingImage->SetFillAmount(0.0f);
    else if (tag == "Gate")
        SetFlag(&other.Owner(), "GateOpen", false);
}

void Gameplay::OpenDoor()
{
    // Only the camera in use is swapped for the parking camera. If neither is active, the cameras
    // stay as they are.
    if (DriveCamera && DriveCamera->IsActiveSelf()) {
        Show(ParkingCamera, true);
        Show(DriveCamera, false);
    } else if (DriverCamera && DriverCamera->IsActiveSelf()) {
        Show(ParkingCamera, true);
        Show(DriverCamera, false);
    }
    SetFlag(Doors, "DoorOpen", true);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBusDoorOpenSound();
    // The walk begins two seconds after the door flag is set, not together with it.
    Invoke("PickPassenger", 2.0, [this] { PickPassenger(); });
}

void Gameplay::PickPassenger()
{
    // Bounded by the list size as well as the count, so a count larger than the list cannot lead
    // to a read past its end.
    for (int i = 0; i < PassengersCount && i < static_cast<int>(Passengers.size()); ++i) {
        engine::SceneObject* passenger = Passengers[static_cast<size_t>(i)];
        if (!passenger)
            continue;
        SetFlag(passenger, "Walk", true);
        if (auto* move = passenger->GetComponent<PassengerMove>())
            move->SetEnabled(true);
    }
}

void Gameplay::ActiveBusControls()
{
    SetFlag(Doors, "DoorOpen", false);
    if (auto* body = Body())
        body->SetKinematic(false);
    // The level handle may be empty. In that case no drop point is shown, and in city mode the
    // arrow is left without a target.
    LevelData* level = LevelData::Instance.Get();
    if (level)
        Show(level->DropPoint, true);
    Show(DriveCamera, true);
    Show(ParkingCamera, false);
    // Seating runs one second later and works through whatever the passenger list holds at that
    // moment.
    Invoke("SetPassengersOnSeat", 1.0, [this] { SetPassengersOnSeat(); });
    Show(ParkingImage ? &ParkingImage->Owner() : nullptr, false);
    Show(engineSoundAudioSource, true);

    PlayUI* ui = PlayUI::Instance.Get();
    SoundManager* sound = SoundManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (gm && gm->IsCityMode) {
        if (ArrowFollow* arrow = ArrowFollow::Instance.Get())
            arrow->ArrowTarget = level ? level->DropPoint : nullptr;
        if (ui)
            StartRoutine(ui->ShowNotification(ui->DropPassengerNotificationCity));
        if (sound)
            sound->PlayDropPassCity();
    } else {
        if (ui)
            StartRoutine(ui->ShowNotification(ui->DropPassengerNotificationTerrain));
        if (sound)
            sound->PlayDropPassTerrain();
    }
}

void Gameplay::SetPassengersOnSeat()
{
    for (engine::SceneObject* passenger : Passengers) {
        if (!passenger || passenger->IsPendingDestroy())
            continue;
        // The animator and the physics body are removed because either could move the passenger
        // away from the pose set below.
        if (auto* animator = passenger->GetComponent<engine::Animator>())
            GetRuntime().Destroy(*animator);
        if (auto* body = passenger->GetComponent<engine::PhysicsBody>())
            GetRuntime().Destroy(*body);
        // A zero local position and identity rotation place the passenger exactly on its parent.
        // The parent is not changed here, so it must already be the seat when this runs.
        passenger->GetTransform().LocalPosition = engine::Vec3(0.0f);
        passenger->GetTransform().LocalRotation = engine::IdentityRotation();
    }
}

void Gameplay::ChangeCamera()
{
    // The flag decides the direction, not which camera is active at the moment. Two calls in a row
    // bring back the first view.
    if (isDriverCameraActive) {
        isDriverCameraActive = false;
        Show(DriverCamera, false);
        Show(DriveCamera, true);
    } else {
        isDriverCameraActive = true;
        Show(DriverCamera, true);
        Show(DriveCamera, false);
    }
}

void Gameplay::EngineOn()
{
    if (auto* controller = Controller())
        controller->StartEngine();
    // Done even when the bus has no controller, so the sound object and IsEngineRunning follow the
    // request rather than the controller's own state. EngineOff mirrors this.
    Show(engineSoundAudioSource, true);
    IsEngineRunning = true;
}

void Gameplay::EngineOff()
{
    if (auto* controller = Controller())
        controller->KillEngine();
    Show(engineSoundAudioSource, false);
    IsEngineRunning = false;
}

} // namespace game
