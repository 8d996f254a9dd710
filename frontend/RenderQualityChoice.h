#pragma once
#include "frontend/RenderQuality.h"

#include <functional>
#include <optional>
#include <string>

namespace frontend {

// The player's choice of quality, kept in a small text file
// `render-quality` beside the game's settings (not in the settings store,
// whose keys belong to the game). The file holds one line: "low",
// "medium" or "high" for a fixed choice, or "auto" followed by the level the
// first start measured ("auto medium"); "auto" alone means not measured yet.
class RenderQualityChoice {
public:
    static constexpr const char* FileName = "render-quality";

    bool IsAuto = true;
    std::optional<QualityLevel> Level;   // for auto: the measured level, if any

    // "low", "medium", "high" or "auto" (any case), as --quality takes it.
    static std::optional<RenderQualityChoice> Parse(const std::string& text);
    std::string ToText() const;
    // The level to draw at: the fixed or measured one, High while unmeasured.
    QualityLevel Effective() const { return Level.value_or(QualityLevel::High); }
    // Needs a probe: auto and nothing measured yet.
    bool IsProbeNeeded() const { return IsAuto && !Level; }

    static std::string PathIn(const std::string& folder);
    // The stored choice; auto (unmeasured) when there is no file, and when
    // the file cannot be understood (said through `log`).
    static RenderQualityChoice Read(const std::string& folder, const std::function<void(const std::string&)>& log);
    bool Write(const std::string& folder) const;
};

} // namespace frontend
