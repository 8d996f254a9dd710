#include "scenes/ResultDetails.h"

#include "engine/ui/Text.h"
#include "game/level/LevelData.h"
#include "game/level_ui/PlayUI.h"
#include "game/state/GameManager.h"

#include <algorithm>
#include <cstdio>

namespace scenes {

void ResultDetails::OnEnable()
{
    // The panel shows after the ending has paid the reward and frozen the
    // countdown, so both read as they are now.
    if (CoinsText)
        if (game::GameManager* gm = game::GameManager::Instance())
            CoinsText->SetText(std::to_string(gm->Currency));
    if (TimeLeftText)
        if (game::PlayUI* ui = game::PlayUI::Instance.Get())
            TimeLeftText->SetText(Clock(TimeLeft(*ui)));
}

int ResultDetails::TimeLeft(const game::PlayUI& ui) const
{
    // The countdown only takes the level's time after its first seconds; a
    // level that ends before then still had all of it left.
    if (ui.time <= 0 && !IsTimeUp)
        if (const game::LevelData* level = game::LevelData::Instance.Get())
            return level->LevelTime;
    return ui.time;
}

std::string ResultDetails::Clock(int seconds)
{
    seconds = std::max(seconds, 0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

} // namespace scenes
