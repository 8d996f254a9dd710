#pragma once
#include "engine/AudioClip.h"
#include "engine/Runtime.h"

namespace engine {
class Image;
}
namespace game {
class PlayUI;
}

namespace scenes {

// Builds the play scene's interface ("PlayCanvas") with its panels and
// buttons, each bound to its handler, as a designer would lay it out.
class PlayInterfaceBuilder {
public:
    struct Result {
        game::PlayUI* Ui = nullptr;
        engine::Image* ParkingImage = nullptr;   // the stop indicator, for the buses
    };
    struct Assets {
        engine::AudioClipPtr Horn;
    };
    static Result Build(engine::Runtime& rt, const Assets& assets);
};

} // namespace scenes
