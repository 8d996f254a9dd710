#include "scenes/world/ContentLoader.h"

#include "scenes/world/LevelLoader.h"
#include "scenes/world/MapLoader.h"

#ifndef BUS_DATA_DIR
#define BUS_DATA_DIR "data"
#endif

namespace world {

namespace {
std::string Folder(const std::string& dataDir)
{
    return dataDir.empty() ? ContentLoader::DefaultDataDirectory() : dataDir;
}
} // namespace

std::string ContentLoader::DefaultDataDirectory()
{
    return BUS_DATA_DIR;
}

std::string ContentLoader::LevelFileStem(LevelMode mode)
{
    switch (mode) {
    case LevelMode::Green: return "green";
    case LevelMode::Snow: return "snow";
    case LevelMode::City: return "city";
    }
    return "green";
}

LoadResult<WorldMap> ContentLoader::LoadMap(const std::string& stem, const std::string& dataDir)
{
    const std::string relative = "world/" + stem + ".json";
    LoadResult<WorldMap> result = MapLoader::LoadFile(Folder(dataDir) + "/" + relative, "data/" + relative);
    if (result.IsOk())
        result.Value->Stem = stem;
    return result;
}

LoadResult<LevelSet> ContentLoader::LoadLevels(LevelMode mode, const WorldMap& map, const std::string& dataDir)
{
    const std::string relative = "levels/" + LevelFileStem(mode) + ".json";
    return LevelLoader::LoadFile(Folder(dataDir) + "/" + relative, "data/" + relative, mode, map);
}

LoadResult<GameContent> ContentLoader::LoadAll(const std::string& dataDir)
{
    GameContent content;
    auto terrain = LoadMap("terrain", dataDir);
    if (!terrain.IsOk())
        return LoadResult<GameContent>::Fail(terrain.Error);
    auto city = LoadMap("city", dataDir);
    if (!city.IsOk())
        return LoadResult<GameContent>::Fail(city.Error);
    content.Terrain = std::move(*terrain.Value);
    content.City = std::move(*city.Value);
    for (LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City}) {
        auto levels = LoadLevels(mode, content.MapFor(mode), dataDir);
        if (!levels.IsOk())
            return LoadResult<GameContent>::Fail(levels.Error);
        (mode == LevelMode::Green ? content.GreenLevels
         : mode == LevelMode::Snow ? content.SnowLevels
                                   : content.CityLevels) = std::move(*levels.Value);
    }
    return LoadResult<GameContent>::Ok(std::move(content));
}

} // namespace world
