#pragma once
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
}

namespace scenes {

class PlayLooks;

// Builds the hidden content object of one level from its definition: the
// level's data, its start, the bus stop with its waiting passengers, the
// drop point, its own water and gates, and the route the autopilot drives.
class LevelContentBuilder {
public:
    static engine::SceneObject& Build(engine::Runtime& rt, engine::SceneObject& levelsRoot, const std::string& name,
                                      const world::LevelDefinition& entry, const PlayLooks& looks);

private:
    LevelContentBuilder(engine::Runtime& rt, engine::SceneObject& level, const world::LevelDefinition& entry, const PlayLooks& looks);

    void AddStart();
    void AddBusStop();
    void AddPassengers();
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
