#pragma once
#include <map>
#include <string>

namespace frontend {

// The view scale the window's adaptation settled on in each scene, kept in a
// small text file `view-scale` beside the game's settings, so a slow machine
// starts the next run's menu and levels at a scale it can draw instead of
// stuttering down to it again every time. One line a scene: "GamePlay 0.4".
// It is only a head start: lines that cannot be read are skipped, and a
// missing file means each scene starts at the top of its range.
class ViewScaleMemory {
public:
    static constexpr const char* FileName = "view-scale";
    using Scales = std::map<std::string, float>;

    static Scales Parse(const std::string& text);
    static std::string ToText(const Scales& scales);
    static std::string PathIn(const std::string& folder);
    static Scales Read(const std::string& folder);
    // Written whole to a new file that then takes the old one's place.
    static bool Write(const std::string& folder, const Scales& scales);
};

} // namespace frontend
