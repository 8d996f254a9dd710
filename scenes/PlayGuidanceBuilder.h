#pragma once

namespace engine {
class Runtime;
}
namespace world {
struct GameContent;
}

namespace scenes {

class MinimapView;
class RoadRecovery;

// The helpers that sit beside the game in the play scene: the way back to
// the road with its button, and what the minimap and the result panels show.
// Built after the play interface, whose panels they add to.
class PlayGuidanceBuilder {
public:
    struct Result {
        RoadRecovery* Recovery = nullptr;
        MinimapView* Minimap = nullptr;
    };
    static Result Build(engine::Runtime& rt, const world::GameContent& content);
};

} // namespace scenes
