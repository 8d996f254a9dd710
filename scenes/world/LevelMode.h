#pragma once
#include <string>

namespace world {

// The three modes of play; Green and Snow share the terrain map, City has its own.
enum class LevelMode { Green, Snow, City };

} // namespace world
