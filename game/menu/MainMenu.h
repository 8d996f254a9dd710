#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"

namespace game {

// The menu scene's controller. So far only the part the ads manager needs:
// the live instance and the two rewarded-video notices.
class MainMenu : public engine::Behaviour {
public:
    // The live menu controller. Set when it is created and never cleared;
    // as a weak handle it reads empty once the menu scene is gone, so an ad
    // outcome that arrives outside the menu is not announced.
    static engine::WeakRef<MainMenu> Instance;

    engine::SceneObject* NoAdAvailableMsg = nullptr;
    engine::SceneObject* CoinsRewardedMsg = nullptr;

    // Shows the notice for 3 real-time seconds. Safe to run on a behaviour
    // that outlives the menu: a notice that went with its scene is left alone.
    engine::Routine ShowNotification(engine::SceneObject* notice);

    void OnCreate() override;
};

} // namespace game
