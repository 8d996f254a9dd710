#pragma once
#include "engine/Behaviour.h"

namespace engine {
class Runtime;
class SceneObject;
class Text;
} // namespace engine

namespace platform {
class SimulatedAdNetwork;
}

namespace scenes {

// What a phone shows while a full-screen ad plays, for the simulated ad
// network of a desktop run: a card over the whole screen, above every other
// canvas, with the kind of ad and the seconds until it closes (by the
// network's clock), for exactly as long as the network says the ad plays. A real network draws its own
// ad; with the simulated one the player would otherwise see the game stand
// still for no reason. It catches the pointer while shown (the window also
// keeps keys and pads from the game: GameWindow::SetScreenCover).
class SimulatedAdScreen : public engine::Behaviour {
public:
    // A survivor of scene loads, with its canvas, polling `network` (which
    // must outlive it, or be unset first) every frame, paused or not.
    static SimulatedAdScreen& Build(engine::Runtime& rt, const platform::SimulatedAdNetwork& network);

    const platform::SimulatedAdNetwork* Network = nullptr;
    engine::SceneObject* Cover = nullptr;
    engine::Text* Title = nullptr;
    engine::Text* Countdown = nullptr;

    bool IsCovering() const;
    void OnUpdate() override;
};

} // namespace scenes
