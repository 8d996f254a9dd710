/*
 * Publishes the level's settings through Instance as soon as they are created.
 */
#include "game/level/LevelData.h"

namespace game {

void LevelData::OnCreate()
{
    Instance = engine::WeakRef<LevelData>::From(this);
}

} // namespace game
