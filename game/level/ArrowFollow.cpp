#include "game/level/ArrowFollow.h"

#include "game/level/Gameplay.h"

namespace game {

void ArrowFollow::OnCreate()
{
    Instance = engine::WeakRef<ArrowFollow>::From(this);
}

void ArrowFollow::OnFirstFrame()
{
    if (Gameplay* bus = Gameplay::Instance.Get())
        PlayerTarget = bus->Owner().Weak();
}

void ArrowFollow::OnUpdate()
{
    if (!ArrowLookAtTarget)
        return;
    // Faces the goal from where it stood last frame, then moves over the bus.
    if (ArrowTarget && !ArrowTarget->IsPendingDestroy())
        GetTransform().LookAt(ArrowTarget->GetTransform().Position());
    if (engine::SceneObject* player = PlayerTarget.Get()) {
        engine::Vec3 p = player->GetTransform().Position();
        p.y += ArrowHeightFromPlayer;
        GetTransform().SetPosition(p);
    }
}

} // namespace game
