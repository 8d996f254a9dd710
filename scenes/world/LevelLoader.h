#pragma once
#include "scenes/world/LevelMode.h"
#include "scenes/world/LevelSet.h"
#include "scenes/world/LoadResult.h"
#include "scenes/world/WorldMap.h"

#include <string>

namespace world {

// Reads one mode's level file (data/levels/*.json) against the map its levels
// are played on, checks every level and resolves every height from the map.
// A bad file is refused with a message naming the file, the level and the field.
class LevelLoader {
public:
    static LoadResult<LevelSet> LoadFile(const std::string& path, const std::string& displayName, LevelMode mode,
                                         const WorldMap& map);
    static LoadResult<LevelSet> LoadText(const std::string& text, const std::string& displayName, LevelMode mode,
                                         const WorldMap& map);
    static const char* ModeName(LevelMode mode);
};

} // namespace world
