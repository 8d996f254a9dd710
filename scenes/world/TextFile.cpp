#include "scenes/world/TextFile.h"

#include <fstream>

namespace world {

LoadResult<std::string> TextFile::Read(const std::string& path, const std::string& displayName, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LoadResult<std::string>::Fail(displayName + ": cannot be read (" + path + ")");
    // Read in pieces up to one byte past the cap, so neither a huge file nor
    // an endless one (a device, a pipe) is ever held whole.
    std::string text;
    char piece[65536];
    while (text.size() <= maxBytes && in.read(piece, sizeof piece).gcount() > 0)
        text.append(piece, static_cast<size_t>(in.gcount()));
    if (in.bad())
        return LoadResult<std::string>::Fail(displayName + ": cannot be read (" + path + ")");
    if (text.size() > maxBytes)
        return LoadResult<std::string>::Fail(displayName + ": is larger than " + std::to_string(maxBytes / 1024) +
                                             " KB; a content file holds far less");
    return LoadResult<std::string>::Ok(std::move(text));
}

} // namespace world
