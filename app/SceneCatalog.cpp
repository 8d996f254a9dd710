#include "app/SceneCatalog.h"

#include "engine/Runtime.h"
#include "scenes/LoadingScene.h"

namespace app {

void SceneCatalog::RegisterAll(engine::Runtime& runtime)
{
    runtime.Scenes().Register("Loading", game::BuildLoadingScene);
}

} // namespace app
