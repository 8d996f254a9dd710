#pragma once
#include "engine/Behaviour.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace scenes {

// A line under the stop indicator that says what the bus is waiting for at
// a stop, so a player never presses into silence: while the ring fills, that
// the bus has to stand until it is full (the door cannot open before); once
// it is full, which button opens the door; while the bus is held for the
// passengers, that they are boarding (the pedals do nothing until then).
// It only reads the play: the stop, the door button and the bus's body.
class StopHints : public engine::Behaviour {
public:
    static constexpr const char* WaitText = "Wait for the stop to fill";
    static constexpr const char* DoorText = "Tap OPEN DOOR (or F)";
    static constexpr const char* BoardingText = "Boarding... wait until all sit";

    engine::SceneObject* Ring = nullptr;         // the stop indicator
    engine::SceneObject* DoorButton = nullptr;
    engine::SceneObject* Panel = nullptr;        // shown with a hint, hidden without
    engine::Text* Label = nullptr;

    // The hint for the play as it stands now; empty for none.
    const char* Current() const;

    void OnUpdate() override;
};

} // namespace scenes
