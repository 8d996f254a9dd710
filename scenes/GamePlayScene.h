#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

// Builds "GamePlay": everything any level of any mode can need, all hidden
// until the level manager shows the chosen level: the terrain shared by
// Green and Snow with its roads, bridges, water and dressing, the city, the
// snowfall, the 45 level content objects, the four buses, the guidance arrow
// and the play interface.
class GamePlayScene {
public:
    static void Build(engine::Runtime& rt);
};

} // namespace scenes
