#include "scenes/ContentCache.h"

#include "engine/Runtime.h"
#include "scenes/world/ContentLoader.h"
#include "scenes/world/WorldGeometry.h"

namespace scenes {

ContentCache& ContentCache::Get(engine::Runtime& rt, const std::string& dataDir)
{
    for (engine::SceneObject* root : rt.Roots())
        if (root->Name == "GameContent" && rt.SurvivesLoads(*root))
            if (auto* cache = root->GetComponent<ContentCache>())
                return *cache;
    engine::SceneObject& holder = rt.CreateObject("GameContent");
    rt.KeepAcrossLoads(holder);
    auto& cache = holder.AddComponent<ContentCache>();
    cache.Load(dataDir);
    return cache;
}

void ContentCache::Load(const std::string& dataDir)
{
    world::LoadResult<world::GameContent> loaded = world::ContentLoader::LoadAll(dataDir);
    if (!loaded.IsOk()) {
        error_ = loaded.Error;
        return;
    }
    content_ = std::move(*loaded.Value);
    terrainMeshes_ = world::WorldGeometry::Build(content_.Terrain);
    cityMeshes_ = world::WorldGeometry::Build(content_.City);
    error_.clear();
}

} // namespace scenes
