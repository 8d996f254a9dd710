#include "game/menu/MainMenu.h"

namespace game {

engine::WeakRef<MainMenu> MainMenu::Instance;

void MainMenu::OnCreate() { Instance = engine::WeakRef<MainMenu>::From(this); }

engine::Routine MainMenu::ShowNotification(engine::SceneObject* notice)
{
    // Only the notice is used after the wait, and only through a handle: the
    // sequence may belong to the ads manager and outlive this menu.
    engine::WeakRef<engine::SceneObject> shown = notice ? notice->Weak() : engine::WeakRef<engine::SceneObject>();
    if (engine::SceneObject* object = shown.Get())
        object->SetActive(true);
    co_await engine::WaitRealSeconds(3.0);
    if (engine::SceneObject* object = shown.Get())
        object->SetActive(false);
}

} // namespace game
