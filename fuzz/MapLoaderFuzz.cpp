// Feeds the map loader the kind of file a modder or a broken checkout hands
// it. Whatever it is given, it either builds a map or refuses the file with a
// short message that names the file; it never crashes, hangs or eats memory.
#include "scenes/world/MapLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const world::LoadResult<world::WorldMap> result = world::MapLoader::LoadText(text, "fuzz.json");
    if (!result.IsOk() && (result.Error.empty() || result.Error.rfind("fuzz.json", 0) != 0 || result.Error.size() > 1000))
        std::abort();
    return 0;
}
