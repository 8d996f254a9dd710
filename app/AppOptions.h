#pragma once
#include <string>
#include <vector>

namespace app {

// The command line of bus-sim. Options are described by one table (see
// AppOptions.cpp), which both the parser and the usage text read, so a new
// option is one more row.
class AppOptions {
public:
    enum class Mode { None, Help, Headless, PrintStore, Window };

    Mode RunMode = Mode::None;
    // Folder of the settings store; empty means the per-user default.
    std::string DataDir;
    double Seconds = 5.0;
    // Straight into a level, as the menu would start it (a shortcut for developers and tests).
    std::string PlayMode;   // "green", "snow" or "city"; empty: stay at the first scene
    int Level = 1;
    int Bus = 1;
    // --mode, --level or --bus was given: the window starts in that level
    // rather than at the loading screen.
    bool IsLevelGiven = false;
    std::string ScriptFile;
    bool IsSecondsGiven = false;
    // Window mode.
    bool IsFullscreen = false;
    bool IsOffscreen = false;
    std::string ScreenshotFile;
    int BenchFrames = 0;
    // The 3D view's share of the window's pixels; 0: it follows the frame time.
    double ViewScale = 0.0;
    // Frames a second the window paces to without vsync, and the rate the
    // view's scale and the quality probe aim at; 0: the window's default (60).
    int FrameRate = 0;
    // "low", "medium", "high" or "auto"; empty: the choice stored beside the settings.
    std::string Quality;
    // Addresses of the cross-promotion feeds (icon ad, pop-up ad); empty: no
    // such ad this run (the feed fails with one log line).
    std::string IconFeed;
    std::string PopUpFeed;
    // Whether this build has a front end (a window); without one the
    // default is an error that points at --headless.
    static bool HasWindow();

    // Fills `out` from the arguments (without the program name). False, with
    // the reason in `error`, for an unknown option, a missing or malformed
    // value, or no mode or two modes chosen.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static std::string Usage();

    // The longest run --seconds accepts: a year.
    static constexpr double MaxSeconds = 365.0 * 24 * 3600;
};

} // namespace app
