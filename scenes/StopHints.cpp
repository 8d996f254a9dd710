#include "scenes/StopHints.h"

#include "engine/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/Gameplay.h"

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
