#pragma once
#include "scenes/world/LevelMode.h"
#include "scenes/world/LevelSet.h"
#include "scenes/world/WorldMap.h"

namespace world {

// Everything the play scene is built from: both maps and the levels of all three modes.
struct GameContent {
    WorldMap Terrain;
    WorldMap City;
    LevelSet GreenLevels;
    LevelSet SnowLevels;
    LevelSet CityLevels;

    const LevelSet& Levels(LevelMode mode) const
    {
        return mode == LevelMode::Green ? GreenLevels : mode == LevelMode::Snow ? SnowLevels : CityLevels;
    }
    const WorldMap& MapFor(LevelMode mode) const { return mode == LevelMode::City ? City : Terrain; }
};

} // namespace world
