#pragma once
#include "scenes/world/LoadResult.h"
#include "scenes/world/WorldMap.h"

#include <string>

namespace world {

// Reads a map file (data/world/*.json), checks every field and builds the map
// with its roads and ground. Bad data is refused with a message that names the
// file and the field.
class MapLoader {
public:
    // displayName is how messages name the file ("data/world/terrain.json").
    static LoadResult<WorldMap> LoadFile(const std::string& path, const std::string& displayName);
    static LoadResult<WorldMap> LoadText(const std::string& text, const std::string& displayName);
};

} // namespace world
