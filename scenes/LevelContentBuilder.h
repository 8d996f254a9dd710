#pragma once
#include "engine/MathTypes.h"

#include <string>

namespace engine {
class Runtime;
class SceneObject;
} // namespace engine

namespace game {
class LevelData;
}

namespace world {
struct LevelDefinition;
enum class LevelMode;
} // namespace world

namespace scenes {

class PlayLooks;

// Builds the hidden content object of one level from its definition: the
// level's data, its start, the bus stop with its waiting passengers, the
// drop point, its own water and gates, and the route the autopilot drives.
class LevelContentBuilder {
public:
    // A shell has everything but the waiting passengers (an empty
    // "Passengers" container stands at the stop): the scene holds every
    // level, but only the one the level manager will show is ever played
    // before the next load, and the figures are most of a level's build.
    enum class Detail { Full, Shell };

    static engine::SceneObject& Build(engine::Runtime& rt, engine::SceneObject& levelsRoot, const std::string& name,
                                      const world::LevelDefinition& entry, const PlayLooks& looks,
                                      Detail detail = Detail::Full);

    // The level (1..15) of `mode` the level manager will show, by its rules
    // (the chosen mode and level, level 1 for a stray one); 0 when it shows
    // none of that mode, and -1 with no game manager to ask.
    static int LevelToShow(world::LevelMode mode);

    // The shelter beside the pick-up: its middle this far out from the
    // side of the stop's volume, and its solid box (along the road, up,
    // across it).
    static constexpr float ShelterOffset = 3.5f;
    static constexpr engine::Vec3 ShelterSize{3.0f, 2.5f, 1.4f};
    // The posts at the corners of a stop's marker, tall enough to be seen
    // over a bend or a rise well before the bus gets there.
    static constexpr float MarkerPostHeight = 4.5f;

private:
    LevelContentBuilder(engine::Runtime& rt, engine::SceneObject& level, const world::LevelDefinition& entry, const PlayLooks& looks);

    void AddStart();
    void AddBusStop();
    void AddPassengers(bool withFigures);
    void AddDropPoint();
    void AddWaterAndGates();
    void AddRoute();

    engine::Runtime& rt_;
    engine::SceneObject& level_;
    const world::LevelDefinition& entry_;
    const PlayLooks& looks_;
    game::LevelData& data_;
};

} // namespace scenes
