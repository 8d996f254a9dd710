#pragma once
#include "engine/Behaviour.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace scenes {

// A line over the speed that says what the bus is waiting for at a stop, so
// a player never presses into silence: close to a stop but not yet in its
// volume (the frame looks reached from behind the bus well before it is),
// to drive on in; while the ring fills, that the bus has to stand until it
// is full (the door cannot open before); once it is full, which button
// opens the door; while the bus is held for the passengers, that they are
// boarding (the pedals do nothing until then). It only reads the play: the
// level's stops, the stop indicator, the door button and the bus's body.
class StopHints : public engine::Behaviour {
public:
    static constexpr const char* ApproachText = "Drive on into the frame";
    static constexpr const char* WaitText = "Wait for the stop to fill";
    static constexpr const char* DoorText = "Tap OPEN DOOR (or F)";
    static constexpr const char* BoardingText = "Boarding... wait until all sit";

    engine::SceneObject* Ring = nullptr;         // the stop indicator
    engine::SceneObject* DoorButton = nullptr;
    engine::SceneObject* Panel = nullptr;        // shown with a hint, hidden without
    engine::Text* Label = nullptr;
    // How near (m, centre to the volume's middle) a stop has to be for the
    // hint to drive on into it.
    float ApproachMetres = 22.0f;

    // The hint for the play as it stands now; empty for none.
    const char* Current() const;

    void OnUpdate() override;
};

} // namespace scenes
