#pragma once
#include "engine/Behaviour.h"

#include <vector>

namespace engine {
class Runtime;
class SceneObject;
} // namespace engine

namespace platform {
class SimulatedAdNetwork;
}

namespace frontend {

// The simulated ad network's banners as a phone would show them on a
// desktop run: every banner the game has made visible and the network has
// filled is drawn at its place (top, bottom, a corner or the middle) and
// size, over the game's interface on every scene, as a plain card that
// names its ad unit. A real network draws its own banners; without this the
// player could not tell where the game's banner sits or when it comes.
class SimulatedBannerView : public engine::Behaviour {
public:
    // A survivor of scene loads with its own canvas, just under the
    // full-screen ad's, polling `network` (which must outlive it, or be
    // unset first) every frame.
    static SimulatedBannerView& Build(engine::Runtime& rt, const platform::SimulatedAdNetwork& network);

    // Density-independent pixels to canvas units: a landscape phone is
    // about 400 dp high, the canvas 720 units.
    static constexpr float UnitsPerDp = 720.0f / 400.0f;

    const platform::SimulatedAdNetwork* Network = nullptr;

    // The banners drawn now, one card each.
    int ShownCount() const;
    void OnUpdate() override;

private:
    engine::SceneObject& Card(size_t index);

    std::vector<engine::SceneObject*> cards_;
};

} // namespace frontend
