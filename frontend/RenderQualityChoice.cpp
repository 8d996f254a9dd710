/*
 * Turns the quality choice into a line of text and back, and keeps that line in a file. Read hands
 * the whole file to Parse and Write puts out what ToText gives, so the two must agree on the
 * words: "auto medium" parses to IsAuto with Level Medium and prints the same again. A file that
 * is missing or does not parse gives an unmeasured auto, for which IsProbeNeeded is true.
 */
#include "frontend/RenderQualityChoice.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace frontend {

std::optional<RenderQualityChoice> RenderQualityChoice::Parse(const std::string& text)
{
    std::istringstream in(text);
    std::string first, second, extra;
    in >> first >> second >> extra;
    // Extraction skips whitespace, newlines included, so a third word anywhere in the text rejects
    // it, as does blank text.
    if (!extra.empty() || first.empty())
        return std::nullopt;
    RenderQualityChoice c;
    if (const auto fixed = RenderQuality::Parse(first)) {
        if (!second.empty())
            return std::nullopt;
        c.IsAuto = false;
        c.Level = fixed;
        return c;
    }
    for (char& ch : first)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (first == "auto") {
        if (!second.empty()) {
            c.Level = RenderQuality::Parse(second);
            if (!c.Level)
                return std::nullopt;
        }
        return c;
    }
    return std::nullopt;
}

std::string RenderQualityChoice::ToText() const
{
    // A fixed choice with no Level set is written as "high", because Effective falls back to that.
    if (!IsAuto)
        return RenderQuality::Name(Effective());
    return Level ? std::string("auto ") + RenderQuality::Name(*Level) : std::string("auto");
}

std::string RenderQualityChoice::PathIn(const std::string& folder)
{
    if (folder.empty())
        return FileName;
    return folder.back() == '/' ? folder + FileName : folder + "/" + FileName;
}

RenderQualityChoice RenderQualityChoice::Read(const std::string& folder, const std::function<void(const std::string&)>& log)
{
    std::ifstream in(PathIn(folder));
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    if (auto c = Parse(text.str()))
        return *c;
    if (log)
        log("render quality: cannot read " + PathIn(folder) + "; measuring the machine again (auto)");
    return {};
}

bool RenderQualityChoice::Write(const std::string& folder) const
{
    std::ofstream out(PathIn(folder), std::ios::trunc);
    out << ToText() << '\n';
    return static_cast<bool>(out);
}

} // namespace frontend
