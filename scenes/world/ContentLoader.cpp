/*
 * Turns a mode or stem into a file path, hands it to the map or level loader and passes the first
 * failure back unchanged. Each load settles the folder first, then gives the loader both the real
 * path and a short one under data/ that is the same wherever the folder lies. Loading everything
 * takes the maps first, because a level file is read against its map.
 */
#include "scenes/world/ContentLoader.h"

#include "scenes/world/DataFolder.h"
#include "scenes/world/LevelLoader.h"
#include "scenes/world/MapLoader.h"

namespace world {

namespace {
// A folder that is given is used as it stands, without a look at the disk; only an empty one
// starts the search.
LoadResult<std::string> Folder(const std::string& dataDir)
{
    return dataDir.empty() ? ContentLoader::DefaultDataDirectory() : LoadResult<std::string>::Ok(dataDir);
}
} // namespace

LoadResult<std::string> ContentLoader::DefaultDataDirectory()
{
    return DataFolder::Find(DataFolder::ExecutableFolder());
}

std::string ContentLoader::LevelFileStem(LevelMode mode)
{
    switch (mode) {
    case LevelMode::Green: return "green";
    case LevelMode::Snow: return "snow";
    case LevelMode::City: return "city";
    }
    // Reached only by a value outside the enum, which falls back to the green levels.
    return "green";
}

LoadResult<WorldMap> ContentLoader::LoadMap(const std::string& stem, const std::string& dataDir)
{
    const std::string relative = "world/" + stem + ".json";
    const LoadResult<std::string> folder = Folder(dataDir);
    if (!folder.IsOk())
        return LoadResult<WorldMap>::Fail(folder.Error);
    LoadResult<WorldMap> result = MapLoader::LoadFile(*folder.Value + "/" + relative, "data/" + relative);
    if (result.IsOk())
        result.Value->Stem = stem;
    return result;
}

LoadResult<LevelSet> ContentLoader::LoadLevels(LevelMode mode, const WorldMap& map, const std::string& dataDir)
{
    const std::string relative = "levels/" + LevelFileStem(mode) + ".json";
    const LoadResult<std::string> folder = Folder(dataDir);
    if (!folder.IsOk())
        return LoadResult<LevelSet>::Fail(folder.Error);
    return LevelLoader::LoadFile(*folder.Value + "/" + relative, "data/" + relative, mode, map);
}

LoadResult<GameContent> ContentLoader::LoadAll(const std::string& dataDir)
{
    GameContent content;
    // Look for the folder once, not once per file.
    const LoadResult<std::string> folder = Folder(dataDir);
    if (!folder.IsOk())
        return LoadResult<GameContent>::Fail(folder.Error);
    // Not empty here, so the loads below use it directly.
    const std::string& found = *folder.Value;
    auto terrain = LoadMap("terrain", found);
    if (!terrain.IsOk())
        return LoadResult<GameContent>::Fail(terrain.Error);
    auto city = LoadMap("city", found);
    if (!city.IsOk())
        return LoadResult<GameContent>::Fail(city.Error);
    // Both maps must be in place before the loop, because MapFor returns references into content.
    content.Terrain = std::move(*terrain.Value);
    content.City = std::move(*city.Value);
    // The nested choice below names one of the three members itself, not a copy, so the move fills
    // that member.
    for (LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City}) {
        auto levels = LoadLevels(mode, content.MapFor(mode), found);
        if (!levels.IsOk())
            return LoadResult<GameContent>::Fail(levels.Error);
        (mode == LevelMode::Green ? content.GreenLevels
         : mode == LevelMode::Snow ? content.SnowLevels
                                   : content.CityLevels) = std::move(*levels.Value);
    }
    return LoadResult<GameContent>::Ok(std::move(content));
}

} // namespace world
