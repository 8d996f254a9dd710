// Feeds the level loader hostile level files against the shipped terrain
// map. Whatever it is given, it either reads the levels or refuses the file
// with a short message that names the file; it never crashes or hangs.
#include "scenes/world/LevelLoader.h"
#include "scenes/world/MapLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const world::WorldMap& Terrain()
{
    static const world::LoadResult<world::WorldMap> map =
        world::MapLoader::LoadFile(BUS_FUZZ_DATA_DIR "/world/terrain.json", "data/world/terrain.json");
    if (!map.IsOk())
        std::abort();
    return *map.Value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const world::WorldMap& map = Terrain();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const world::LoadResult<world::LevelSet> result =
        world::LevelLoader::LoadText(text, "fuzz.json", world::LevelMode::Green, map);
    if (!result.IsOk() && (result.Error.empty() || result.Error.size() > 1000))
        std::abort();
    return 0;
}
