#include "scenes/world/TextFile.h"

#include <fstream>
#include <sstream>

namespace world {

std::optional<std::string> TextFile::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

} // namespace world
