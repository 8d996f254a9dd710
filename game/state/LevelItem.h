#pragma once
#include <string>

namespace game {

// One level of the built-in catalogue. Shared by reference: the game
// manager's selections point at the same records as its lists.
class LevelItem {
public:
    LevelItem() = default;
    LevelItem(int id, std::string name, bool isLocked, int earnedStars, int timeSeconds);

    int Id = 0;
    std::string Name;
    bool IsLocked = false;
    int EarnedStars = 0;
    int TimeSeconds = 0;
};

} // namespace game
