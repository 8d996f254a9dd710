#pragma once
#include <string>
#include <vector>

namespace frontend {

// Finds the game's font (DejaVu Sans) on the machine at run time, in the
// folders fontconfig usually reads.
class FontLocator {
public:
    static std::vector<std::string> SearchFolders();
    // The full path of a font file found in any folder (or its subfolders a
    // few levels down), or empty.
    static std::string Find(const std::string& fileName, const std::vector<std::string>& folders);
    static std::string FindRegular() { return Find("DejaVuSans.ttf", SearchFolders()); }
    static std::string FindBold() { return Find("DejaVuSans-Bold.ttf", SearchFolders()); }
    // What to tell the player or developer when no font was found.
    static std::string MissingFontMessage(const std::vector<std::string>& folders);
};

} // namespace frontend
