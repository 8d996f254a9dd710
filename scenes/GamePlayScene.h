#pragma once
#include "game/level/LevelManager.h"
#include "scenes/ModeLooks.h"
#include "scenes/PlayLooks.h"
#include "scenes/world/LevelMode.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class CollisionMesh;
class Image;
class Runtime;
class SceneObject;
class Terrain;
} // namespace engine

namespace world {
struct DressingSettings;
struct GameContent;
struct WorldMeshes;
} // namespace world

namespace scenes {

class ContentCache;

// Builds "GamePlay": everything any level of any mode can need, all hidden
// until the level manager shows the chosen level: the terrain shared by
// Green and Snow with its roads, bridges, water and dressing, the city, the
// snowfall, the 45 level content objects, the four buses, the guidance arrow
// and the play interface.
class GamePlayScene {
public:
    static void Build(engine::Runtime& rt);

private:
    using LevelObjects = std::array<engine::SceneObject*, game::LevelManager::LevelsPerMode>;

    GamePlayScene(engine::Runtime& rt, const ContentCache& cache);

    void AddSunAndSky();
    void AddTerrain();
    void AddModeDressing();
    void AddCity();
    void AddCityFurniture(engine::SceneObject& city);
    void AddSnowfall();
    void AddArrow();
    void AddInterface();
    void AddLevels();
    void AddBuses();
    void AddLevelManager();

    // The object with a map's collision, roads, road sides and bridges; the
    // collision mesh is the cache's, shared by every load (null: none).
    engine::SceneObject& AddEnvironment(const std::string& name, const world::WorldMeshes& meshes,
                                        const std::shared_ptr<const engine::CollisionMesh>& collision,
                                        const std::shared_ptr<engine::Material>& roadMat,
                                        const std::shared_ptr<engine::Material>& sidesMat);
    engine::SceneObject& AddDressing(const std::string& name, const std::optional<world::DressingSettings>& settings);
    void AddLevelsOf(world::LevelMode mode, const std::string& prefix, engine::SceneObject& root, LevelObjects& out);

    engine::Runtime& rt_;
    const ContentCache& cache_;
    const world::GameContent& content_;
    PlayLooks looks_;
    ModeLooks modeLooks_;

    engine::SceneObject* terrainEnv_ = nullptr;
    engine::Terrain* terrain_ = nullptr;
    engine::SceneObject* greenEnv_ = nullptr;
    engine::SceneObject* snowEnv_ = nullptr;
    engine::SceneObject* cityEnv_ = nullptr;
    engine::SceneObject* snowfall_ = nullptr;
    engine::SceneObject* arrow_ = nullptr;
    engine::Image* parkingImage_ = nullptr;
    LevelObjects greenLevels_{};
    LevelObjects snowLevels_{};
    LevelObjects cityLevels_{};
    std::array<engine::SceneObject*, game::LevelManager::BusCount> buses_{};
};

} // namespace scenes
