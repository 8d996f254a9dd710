#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"
#include "engine/render/Material.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainLayer.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <vector>

namespace game {

// Turns the play scene, which holds everything hidden, into the chosen
// level: dresses the environment for the mode, shows the level's content and
// puts the chosen bus at the level's start.
class LevelManager : public engine::Behaviour {
public:
    static constexpr int LevelsPerMode = 15;
    static constexpr int BusCount = 4;

    engine::SceneObject* TerrainEnvironment = nullptr;
    engine::SceneObject* CityEnvironment = nullptr;
    engine::SceneObject* GreenEnv = nullptr;
    engine::SceneObject* SnowEnv = nullptr;
    engine::SceneObject* SnowParticles = nullptr;
    engine::SceneObject* Arrow = nullptr;
    engine::Terrain* Trn = nullptr;
    std::vector<engine::TerrainLayer> GreenLayers;
    std::vector<engine::TerrainLayer> SnowLayers;
    std::shared_ptr<engine::Material> RoadMat;
    std::shared_ptr<engine::Material> RoadSidesMat;
    std::shared_ptr<engine::Texture> SimpleRoad;
    std::shared_ptr<engine::Texture> SnowRoad;
    std::shared_ptr<engine::Texture> SimpleRoadSide;
    std::shared_ptr<engine::Texture> SnowRoadSide;
    std::shared_ptr<engine::Sky> SnowSky;
    std::shared_ptr<engine::Sky> GreenSky;
    std::shared_ptr<engine::Sky> CitySky;
    std::array<engine::SceneObject*, LevelsPerMode> GreenLevels{};
    std::array<engine::SceneObject*, LevelsPerMode> SnowLevels{};
    std::array<engine::SceneObject*, LevelsPerMode> CityLevels{};
    std::array<engine::SceneObject*, BusCount> Buses{};

    int SelectedLevel = 0;

    static inline engine::WeakRef<LevelManager> Instance;

    void OnCreate() override;

    // 0 = Green, 1 = Snow, 2 = City; any other value does nothing.
    void SetEnvironment(int mode);

private:
    void SetLevel();
    void SetArrowData();
    void PlaceBus(engine::SceneObject* levelContent);
    void ShowBus();

    int SelectedBus = 0;
};

} // namespace game
