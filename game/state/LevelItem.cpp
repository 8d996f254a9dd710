/*
 * Fills a level record, moving the by-value name in to spare a second string copy.
 */
#include "game/state/LevelItem.h"

#include <utility>

namespace game {

LevelItem::LevelItem(int id, std::string name, bool isLocked, int earnedStars, int timeSeconds)
    : Id(id), Name(std::move(name)), IsLocked(isLocked), EarnedStars(earnedStars), TimeSeconds(timeSeconds)
{
}

} // namespace game
