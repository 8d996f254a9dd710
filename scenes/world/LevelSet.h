#pragma once
#include "scenes/world/LevelMode.h"
#include "scenes/world/LevelDefinition.h"

#include <string>
#include <vector>

namespace world {

// The fifteen levels of one mode, in level order (index = Id - 1).
struct LevelSet {
    LevelMode Mode = LevelMode::Green;
    // Stem of the map file the levels are played on ("terrain" or "city").
    std::string MapName;
    std::vector<LevelDefinition> Levels;

    static constexpr int LEVEL_COUNT = 15;
};

} // namespace world
