#pragma once
#include "engine/render/Material.h"
#include "engine/render/Sky.h"
#include "engine/render/TerrainLayer.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace game {
class LevelManager;
}

namespace scenes {

// What the level manager swaps when it dresses the scene for a mode: the
// sky of each mode, the road and road-side textures of Green and Snow on the
// road materials the terrain's roads share, and the ground layers of each.
// The materials start with Green's textures.
class ModeLooks {
public:
    ModeLooks();

    // The manager's fields for all of the above.
    void HandTo(game::LevelManager& manager) const;

    std::shared_ptr<engine::Sky> GreenSky;
    std::shared_ptr<engine::Sky> SnowSky;
    std::shared_ptr<engine::Sky> CitySky;
    std::shared_ptr<engine::Texture> SimpleRoad;
    std::shared_ptr<engine::Texture> SnowRoad;
    std::shared_ptr<engine::Texture> SimpleRoadSide;
    std::shared_ptr<engine::Texture> SnowRoadSide;
    std::shared_ptr<engine::Material> RoadMat;
    std::shared_ptr<engine::Material> RoadSidesMat;
    std::vector<engine::TerrainLayer> GreenLayers;
    std::vector<engine::TerrainLayer> SnowLayers;

private:
    void MakeSkies();
    void MakeRoads();
    void MakeGroundLayers();
};

} // namespace scenes
