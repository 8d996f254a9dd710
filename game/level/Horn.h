#pragma once
#include "engine/Behaviour.h"

namespace game {

// The horn button: sounds the horn's audio source while held.
class Horn : public engine::Behaviour {
public:
    void OnCreate() override;
    void OnPress();
    void OnRelease();
};

} // namespace game
