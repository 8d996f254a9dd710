/*
 * Fills a runtime's scene table with names and build functions, and turns the content cache's
 * state into a yes or no with a reason. Registration must come before a load by name.
 */
#include "app/SceneCatalog.h"

#include "engine/Runtime.h"
#include "scenes/ContentCache.h"
#include "scenes/CrossPromotionTestScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"

namespace app {

void SceneCatalog::RegisterAll(engine::Runtime& runtime)
{
    // Must stay equal to FirstScene, the name WindowRunner loads right after registering.
    runtime.Scenes().Register("Loading", game::BuildLoadingScene);
    runtime.Scenes().Register(scenes::MainMenuScene::Name, scenes::MainMenuScene::Build);
    runtime.Scenes().Register("GamePlay", scenes::GamePlayScene::Build);
    // Never loaded by the game's flow: scripts and tests load it by name.
    runtime.Scenes().Register(scenes::CrossPromotionTestScene::Name, scenes::CrossPromotionTestScene::Build);
}

bool SceneCatalog::CheckPlayContent(engine::Runtime& runtime, std::string& error)
{
    const scenes::ContentCache& cache = scenes::ContentCache::Get(runtime);
    if (cache.IsOk())
        return true;
    // Written only on failure; on success the caller's string is untouched.
    error = "the play scene cannot be built: " + cache.Error();
    return false;
}

} // namespace app
