#pragma once
#include "engine/AudioClip.h"
#include "engine/MathTypes.h"
#include "scenes/bus/BusModel.h"

#include <string>

namespace engine {
class Image;
class Runtime;
class SceneObject;
}

namespace scenes {

// Builds the four player buses as the play scene holds them: a hidden root
// "Bus1".."Bus4" standing on the ground (origin under the middle of the
// bus, +Z forward) with its model, wheels, door, seats, boarding paths,
// cameras, headlights, exhaust, physics, vehicle controller and the bus
// behaviour with every field the scene gives it.
class BusFactory {
public:
    static constexpr int BusCount = 4;
    static constexpr int PathCount = 5;
    static constexpr float MinimumMass = 9000.0f;
    static constexpr float MaximumMass = 12000.0f;

    struct Assets {
        engine::AudioClipPtr EngineClip;
        // The stop indicator of the level screen; may be set later on the bus's Gameplay.
        engine::Image* ParkingImage = nullptr;
        // The bus's meshes, shared between scene loads (see ContentCache);
        // built for this bus alone when not given.
        const BusModel::Parts* Parts = nullptr;
    };

    // Bus `index` (0..3, clamped), built hidden as a scene root.
    static engine::SceneObject& BuildBus(engine::Runtime& rt, int index, const Assets& assets);

    // "WayPoints1".."WayPoints5" for path 0..4.
    static std::string PathName(int path);
};

} // namespace scenes
