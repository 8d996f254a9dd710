/*
 * Checks each frame whether the vehicle on the same object has its engine running and sets the
 * smoke emitters to match. A vehicle that is missing or gone counts as a stopped engine.
 */
#include "game/level/VehicleExhaust.h"

#include "engine/SceneObject.h"
#include "engine/anim/ParticleEmitter.h"
#include "vehicle/VehicleController.h"

namespace game {

void VehicleExhaust::OnCreate()
{
    carController = engine::WeakRef<vehicle::VehicleController>::From(Owner().GetComponent<vehicle::VehicleController>());
}

void VehicleExhaust::OnLateUpdate()
{
    vehicle::VehicleController* controller = carController.Get();
    if (controller && controller->IsEngineRunning()) {
        // With the default limits a throttle of 0.5 allows 40 particles and 0.2 allows 10.
        const bool hard = controller->GasInput() >= 0.35f;
        for (engine::ParticleEmitter* smoke : SmokeParticle) {
            if (!smoke)
                continue;
            if (!smoke->IsPlaying())
                smoke->Play();
            smoke->SetMaxParticles(hard ? MaximumParticles : MinimumParticles);
        }
    } else {
        for (engine::ParticleEmitter* smoke : SmokeParticle)
            if (smoke && smoke->IsPlaying())
                smoke->Stop();
    }
}

} // namespace game
