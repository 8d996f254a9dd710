#pragma once
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

#include <vector>

namespace engine {
class ParticleEmitter;
}
namespace vehicle {
class VehicleController;
}

namespace game {

// Exhaust smoke that follows the engine state and the throttle.
class VehicleExhaust : public engine::Behaviour {
public:
    std::vector<engine::ParticleEmitter*> SmokeParticle;
    int MinimumParticles = 10;
    int MaximumParticles = 40;

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::WeakRef<vehicle::VehicleController> carController;
};

} // namespace game
