/*
 * Keeps a map of scene names to scales as lines of text in one file. Write turns the map into text
 * and moves a finished file into place; Read loads that file and hands its text to Parse. Both
 * directions apply the same name check, and no function keeps state between calls.
 */
#include "frontend/ViewScaleMemory.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace frontend {

namespace {

// Scene names are the game's own: letters, digits and underscores.
bool IsSceneName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The scales the window can draw at.
constexpr float Lowest = 0.25f;
constexpr float Highest = 1.0f;

} // namespace

ViewScaleMemory::Scales ViewScaleMemory::Parse(const std::string& text)
{
    Scales scales;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, scale, extra;
        words >> name >> scale >> extra;
        // A third word spoils the whole line, so "Menu 0.5 x" is skipped, not half read.
        if (!extra.empty() || !IsSceneName(name) || scale.empty())
            continue;
        char* end = nullptr;
        const float value = std::strtof(scale.c_str(), &end);
        // The number must use up its whole word: "0.5x" stops early and is skipped.
        if (end != scale.c_str() + scale.size() || !std::isfinite(value) || value < Lowest || value > Highest)
            continue;
        scales[name] = value;
    }
    return scales;
}

std::string ViewScaleMemory::ToText(const Scales& scales)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(2);
    // An out-of-range scale is pulled in, not dropped: 1.3 is written as 1.00, so Parse accepts
    // it.
    for (const auto& [name, scale] : scales)
        if (IsSceneName(name) && std::isfinite(scale))
            out << name << ' ' << std::fmin(std::fmax(scale, Lowest), Highest) << '\n';
    return out.str();
}

std::string ViewScaleMemory::PathIn(const std::string& folder)
{
    if (folder.empty())
        return FileName;
    return folder.back() == '/' ? folder + FileName : folder + "/" + FileName;
}

ViewScaleMemory::Scales ViewScaleMemory::Read(const std::string& folder)
{
    std::ifstream in(PathIn(folder));
    if (!in)
        return {};
    // A few lines; anything longer is not ours.
    std::string text(4096, '\0');
    // A short file ends the read early and sets the fail bit; gcount still tells how many bytes
    // came.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return Parse(text);
}

bool ViewScaleMemory::Write(const std::string& folder, const Scales& scales)
{
    const std::string path = PathIn(folder);
    const std::string fresh = path + ".new";
    {
        // The inner scope closes the file before the rename; a failed write returns early and
        // leaves the old file alone.
        std::ofstream out(fresh, std::ios::trunc);
        out << ToText(scales);
        if (!out.flush())
            return false;
    }
    return std::rename(fresh.c_str(), path.c_str()) == 0;
}

} // namespace frontend
