/*
 * Sets the wheels' friction slip once, at creation; without a VehicleController nothing is set,
 * and without a game manager the dry grip applies.
 */
#include "scenes/bus/ModeGrip.h"

#include "engine/SceneObject.h"
#include "game/state/GameManager.h"
#include "vehicle/VehicleController.h"

namespace scenes {

void ModeGrip::OnCreate()
{
    const game::GameManager* gm = game::GameManager::Instance();
    if (auto* controller = Owner().GetComponent<vehicle::VehicleController>())
        controller->Tuning.FrictionSlip = FrictionSlipFor(gm && gm->IsSnowMode);
}

} // namespace scenes
