#pragma once
#include "scenes/world/LoadResult.h"

#include <string>

namespace world {

// Whole-file reading for the data loaders, refusing a file larger than
// maxBytes before it is all in memory.
class TextFile {
public:
    // Errors begin with displayName: "data/levels/green.json: cannot be read (...)".
    static LoadResult<std::string> Read(const std::string& path, const std::string& displayName, size_t maxBytes);
};

} // namespace world
