#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// A scenario script's text, read before anything runs. Reading stops at a
// size cap, so a special file that never ends (/dev/zero) or a huge one is
// refused instead of filling memory, and a folder or an unreadable file is
// an error rather than an empty script that holds.
class ScenarioScript {
public:
    // The longest script in the repository is a few kilobytes.
    static constexpr size_t MaxBytes = 1 << 20;
    static constexpr size_t MaxLineLength = 4096;

    // The whole file; false with why it cannot be read.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    static bool Read(std::istream& in, std::string& text, std::string& error);
    // The lines without their ends (a last line needs no newline). False
    // with why when a line is too long or holds a control character: that
    // line is then the last of `lines`, cut to MaxLineLength.
    static bool SplitLines(const std::string& text, std::vector<std::string>& lines, std::string& error);
};

} // namespace app
