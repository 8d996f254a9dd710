#include "scenes/StopHints.h"

#include "engine/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>

namespace scenes {

const char* StopHints::Current() const
{
    const game::Gameplay* bus = game::Gameplay::Instance.Get();
    if (!bus || !bus->Owner().IsActiveInHierarchy())
        return "";
    if (DoorButton && DoorButton->IsActiveInHierarchy())
        return DoorText;
    // The bus stands still as a kinematic body while the passengers get on.
    const auto* body = bus->Owner().GetComponent<engine::PhysicsBody>();
    if (body && body->IsKinematic())
        return BoardingText;
    // The ring may stay up, empty, after the bus left a stop: only a ring
    // that is filling means the bus stands in one.
    const auto* fill = Ring && Ring->IsActiveInHierarchy() ? Ring->GetComponent<engine::Image>() : nullptr;
    if (fill && fill->GetFillAmount() > 0.0f && fill->GetFillAmount() < 1.0f)
        return WaitText;
    // The pick-up's volume goes once the passengers are aboard; the drop's
    // shows once they are.
    if (const game::LevelData* level = game::LevelData::Instance.Get()) {
        const engine::Vec3 at = bus->GetTransform().Position();
        for (const engine::SceneObject* stop : {static_cast<const engine::SceneObject*>(level->Owner().FindChild("PickPoint")),
                                                static_cast<const engine::SceneObject*>(level->DropPoint)}) {
            if (!stop || !stop->IsActiveInHierarchy())
                continue;
            const engine::Vec3 d = stop->GetTransform().Position() - at;
            if (glm::length(engine::Vec2(d.x, d.z)) <= ApproachMetres)
                return ApproachText;
        }
    }
    return "";
}

void StopHints::OnUpdate()
{
    const char* hint = Current();
    const bool show = *hint != '\0';
    if (Label && show && Label->GetText() != hint)
        Label->SetText(hint);
    if (Panel && Panel->IsActiveSelf() != show)
        Panel->SetActive(show);
}

} // namespace scenes
