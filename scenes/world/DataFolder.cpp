/*
 * Asks the system where the program's file lies, lists the places around it in order and takes the
 * first that has both subfolders. An unknown program folder travels as an empty string: it gives
 * no candidates, and the search then fails with a message of its own.
 */
#include "scenes/world/DataFolder.h"

#include <filesystem>
#include <system_error>

#if defined(__linux__)
#include <climits>
#include <unistd.h>
#endif

namespace world {

namespace fs = std::filesystem;

std::string DataFolder::ExecutableFolder()
{
#if defined(__linux__)
    // The kernel's link to the running program, with every symbolic link
    // already resolved: the same answer from any working folder.
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for the zero added below. On failure
    // it gives -1, which falls through to the empty result.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        return fs::path(path).parent_path().string();
    }
#endif
    return "";
}

std::vector<std::string> DataFolder::Candidates(const std::string& executableFolder)
{
    std::vector<std::string> out;
    if (executableFolder.empty())
        return out;
    const fs::path folder(executableFolder);
    const fs::path share = fs::path("share") / "bus-sim" / "data";
    out.push_back((folder / "data").lexically_normal().string());
    fs::path up = folder;
    // Each turn climbs one folder further: from /opt/game/bin the first gives
    // /opt/game/share/bus-sim/data, the second /opt/share/bus-sim/data.
    for (int level = 1; level <= 3; ++level) {
        up /= "..";
        out.push_back((up / share).lexically_normal().string());
    }
    return out;
}

bool DataFolder::HoldsContent(const std::string& folder)
{
    // Passing an error code makes a folder that is missing or cannot be read count as false
    // instead of throwing.
    std::error_code error;
    return fs::is_directory(fs::path(folder) / "world", error) && fs::is_directory(fs::path(folder) / "levels", error);
}

LoadResult<std::string> DataFolder::Find(const std::string& executableFolder)
{
    const std::vector<std::string> places = Candidates(executableFolder);
    for (const std::string& place : places)
        if (HoldsContent(place))
            return LoadResult<std::string>::Ok(place);
    if (places.empty())
        return LoadResult<std::string>::Fail("the game's content folder cannot be found: the running program's own "
                                             "folder cannot be told on this system");
    std::string list;
    for (const std::string& place : places)
        list += (list.empty() ? "" : ", ") + place;
    return LoadResult<std::string>::Fail("the game's content (a data folder holding world/ and levels/) is in none of: " +
                                         list + "; install the game again, or run it from its build folder");
}

} // namespace world
