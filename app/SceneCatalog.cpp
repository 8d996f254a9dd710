#include "app/SceneCatalog.h"

#include "engine/Runtime.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LoadingScene.h"

namespace app {

void SceneCatalog::RegisterAll(engine::Runtime& runtime)
{
    runtime.Scenes().Register("Loading", game::BuildLoadingScene);
    runtime.Scenes().Register("GamePlay", scenes::GamePlayScene::Build);
}

} // namespace app
