#pragma once
#include "engine/Component.h"
#include "scenes/world/GameContent.h"
#include "scenes/world/WorldMeshes.h"

#include <string>

namespace engine {
class Runtime;
}

namespace scenes {

// The world and level data, read and checked once per process, and the
// geometry built from it. Kept on an object that survives scene loads so a
// replayed level does not read the files or build the meshes again.
class ContentCache : public engine::Component {
public:
    // The cache of this runtime; reads the data on first use. Check IsOk().
    static ContentCache& Get(engine::Runtime& rt, const std::string& dataDir = "");

    bool IsOk() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const world::GameContent& Content() const { return content_; }
    const world::WorldMeshes& TerrainMeshes() const { return terrainMeshes_; }
    const world::WorldMeshes& CityMeshes() const { return cityMeshes_; }

private:
    void Load(const std::string& dataDir);

    world::GameContent content_;
    world::WorldMeshes terrainMeshes_;
    world::WorldMeshes cityMeshes_;
    std::string error_ = "not loaded";
};

} // namespace scenes
