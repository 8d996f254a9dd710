#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

// The loading scene's controller: a short splash on the way to the menu.
// The first pass of the process brings up banner slot 0 straight away;
// every later pass (after a level's home button) awaits an interstitial
// first. It also sets the music for the menu, then loads "MainMenu".
class Loading : public engine::Behaviour {
public:
    // The loading screen's panel, hidden in the scene as built.
    engine::SceneObject* LoadingPanel = nullptr;

    // Time scale 1, then LoadingMain.
    void OnFirstFrame() override;

private:
    engine::Routine LoadingMain();
};

} // namespace game
