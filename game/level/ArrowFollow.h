#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace game {

// The guidance arrow over the bus in the city: points at the current goal.
class ArrowFollow : public engine::Behaviour {
public:
    ArrowFollow() = default;

    engine::SceneObject* ArrowTarget = nullptr;
    bool ArrowLookAtTarget = false;
    float ArrowHeightFromPlayer = 2.25f;

    static inline engine::WeakRef<ArrowFollow> Instance;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    engine::WeakRef<engine::SceneObject> PlayerTarget;
};

} // namespace game
