/*
 * Looks for a font file by name in a list of folders, and words the message for when it is
 * missing. The folder order is the priority: the first match ends the search.
 */
#include "frontend/FontLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace frontend {

std::vector<std::string> FontLocator::SearchFolders()
{
    std::vector<std::string> out;
    // An explicit folder wins, for packaged builds that ship the font.
    if (const char* own = std::getenv("BUS_FONT_DIR"))
        out.push_back(own);
    if (const char* home = std::getenv("HOME")) {
        out.push_back(std::string(home) + "/.local/share/fonts");
        out.push_back(std::string(home) + "/.fonts");
    }
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
        out.push_back(std::string(dataHome) + "/fonts");
    // Listed before its parent folder so that a usual install is found directly, without walking
    // the whole font tree.
    out.push_back("/usr/share/fonts/truetype/dejavu");
    out.push_back("/usr/share/fonts");
    out.push_back("/usr/local/share/fonts");
    out.push_back("/system/fonts");   // Android keeps its fonts here
    return out;
}

std::string FontLocator::Find(const std::string& fileName, const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::path direct = fs::path(folder) / fileName;
        if (fs::is_regular_file(direct, ec))
            return direct.string();
        // A missing or unreadable folder sets the error code instead of throwing; the loop is then
        // skipped and the next folder tried.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Entries directly in the folder have depth 0, so a/b/c/font.ttf, at depth 3, is still
            // found, and anything deeper is passed over.
            if (it.depth() > 3) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->path().filename() == fileName && it->is_regular_file(ec))
                return it->path().string();
        }
    }
    return {};
}

std::string FontLocator::MissingFontMessage(const std::vector<std::string>& folders)
{
    std::string msg = "no font: DejaVuSans.ttf was not found (looked in";
    for (size_t i = 0; i < folders.size(); ++i)
        msg += (i ? ", " : " ") + folders[i];
    msg += "); install the Debian package fonts-dejavu-core, or set BUS_FONT_DIR to a folder holding it";
    return msg;
}

} // namespace frontend
