#pragma once
#include "scenes/world/LoadResult.h"

#include <string>
#include <vector>

namespace world {

// Finds the game's content folder (the one holding world/ and levels/) from
// where the running program lies, never from the working folder or from the
// path the game was built in, so a copied or installed game finds its own
// data. The places, in order, for a program in folder D:
//   D/data                        a game folder copied whole
//   D/../share/bus-sim/data       an install prefix (bin/, share/) and the build tree (app/)
//   D/../../share/bus-sim/data    the test and benchmark programs deeper in the build tree
//   D/../../../share/bus-sim/data
class DataFolder {
public:
    // The folder of the running program, or "" where it cannot be told.
    static std::string ExecutableFolder();
    static std::vector<std::string> Candidates(const std::string& executableFolder);
    // The first candidate that holds the content, or an error naming every place looked at.
    static LoadResult<std::string> Find(const std::string& executableFolder);
    // True if the folder holds world/ and levels/.
    static bool HoldsContent(const std::string& folder);
};

} // namespace world
