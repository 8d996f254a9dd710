#pragma once
#include "engine/Behaviour.h"

#include <string>

namespace engine {
class Text;
}
namespace game {
class PlayUI;
}

namespace scenes {

// Sits on a result panel and, each time the panel shows, writes what the
// player has to show for the run: the coins now held and the time that was
// left on the countdown. The level's reward itself is the play interface's.
class ResultDetails : public engine::Behaviour {
public:
    engine::Text* CoinsText = nullptr;
    engine::Text* TimeLeftText = nullptr;
    // The time-up panel's: its countdown stands at zero because it ran out.
    bool IsTimeUp = false;

    void OnEnable() override;

    // Seconds as the countdown shows them, 83 as "01:23"; nothing below zero.
    static std::string Clock(int seconds);

private:
    int TimeLeft(const game::PlayUI& ui) const;
};

} // namespace scenes
