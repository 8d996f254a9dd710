#pragma once
#include "scenes/world/GameContent.h"
#include "scenes/world/LevelMode.h"
#include "scenes/world/LoadResult.h"

#include <string>

namespace world {

// Finds the data folder and loads the game's maps and levels from it. An empty
// dataDir means the folder found beside the running program (see DataFolder).
class ContentLoader {
public:
    // The content folder found from the running program, or why there is none.
    static LoadResult<std::string> DefaultDataDirectory();
    // "terrain" or "city", from data/world/<stem>.json.
    static LoadResult<WorldMap> LoadMap(const std::string& stem, const std::string& dataDir = "");
    static LoadResult<LevelSet> LoadLevels(LevelMode mode, const WorldMap& map, const std::string& dataDir = "");
    static LoadResult<GameContent> LoadAll(const std::string& dataDir = "");
    // "green", "snow", "city": the level file's stem.
    static std::string LevelFileStem(LevelMode mode);
    static std::string MapStem(LevelMode mode) { return mode == LevelMode::City ? "city" : "terrain"; }
};

} // namespace world
