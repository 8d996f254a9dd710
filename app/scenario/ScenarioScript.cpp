/*
 * Loads a script into memory under a size limit and cuts it into lines, refusing what does not
 * look like text. ReadFile and Read both fill one string in chunks and leave it empty on failure,
 * so no half-read script is passed on; SplitLines then works on that string and, on failure,
 * leaves the bad line last in its list.
 */
#include "app/scenario/ScenarioScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>

namespace app {

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

std::string TooLarge()
{
    return "it is larger than " + std::to_string(ScenarioScript::MaxBytes) + " bytes";
}

} // namespace

bool ScenarioScript::ReadFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code code;
    // The overload with an error code does not throw; a missing path is simply no folder and gets
    // its message from fopen below.
    if (std::filesystem::is_directory(path, code)) {
        error = "it is a folder";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::string chunk(ChunkBytes, '\0');
    bool ok = true;
    while (ok) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        text.append(chunk, 0, got);
        // Tested after each chunk, so an endless source is stopped at most one chunk past the
        // limit.
        if (text.size() > MaxBytes) {
            error = TooLarge();
            ok = false;
        } else if (got < chunk.size()) {
            // A short read means either the end or an error, and only ferror tells them apart. The
            // message is taken before fclose, which may change errno.
            if (std::ferror(file)) {
                error = std::strerror(errno);
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        text.clear();
    return ok;
}

bool ScenarioScript::Read(std::istream& in, std::string& text, std::string& error)
{
    text.clear();
    std::string chunk(ChunkBytes, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and sets the fail state, yet gcount still gives the
        // bytes that arrived, so the tail is kept.
        text.append(chunk, 0, static_cast<size_t>(in.gcount()));
        if (text.size() > MaxBytes) {
            text.clear();
            error = TooLarge();
            return false;
        }
    }
    // Reaching the end also stops the loop; only bad() marks a real read error.
    if (in.bad()) {
        text.clear();
        error = "reading failed";
        return false;
    }
    return true;
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b". The carriage return of a
// CRLF file stays at the end of its line.
bool ScenarioScript::SplitLines(const std::string& text, std::vector<std::string>& lines, std::string& error)
{
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t length = end - start;
        // Stored before it is checked, and cut to the limit, so the caller can show the line that
        // was refused.
        lines.push_back(text.substr(start, std::min(length, MaxLineLength)));
        if (length > MaxLineLength) {
            error = "the line is longer than " + std::to_string(MaxLineLength) + " characters";
            return false;
        }
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(lines.back()[i]);
            // Tabs and the carriage return of a CRLF file separate words; any
            // other control character (a NUL, say) means this is no text file.
            if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02x", c);
                error = std::string("the line holds the control character ") + code + " (column " + std::to_string(i + 1) + ")";
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

} // namespace app
