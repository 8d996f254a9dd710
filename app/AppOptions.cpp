/*
 * Turns the command line into an AppOptions value and prints the help text, both from one table of
 * options. Parse splits each argument into a name and a value, finds the row with that name and
 * lets the row's Apply check the value and store it. Checks that involve several options run only
 * after the last argument, so the order in which options are typed does not matter to them. Usage
 * walks the same table, so a row's help text and its parsing stay together.
 */
#include "app/AppOptions.h"

#include "app/NumberParser.h"
#include "app/scenario/ScenarioDriver.h"

#include <functional>
#include <sstream>

namespace app {

namespace {

// One row of the table. ValueName does double duty: it is printed in the usage text, and its being
// empty is what makes the parser refuse a value.
struct OptionEntry {
    std::string Name;
    std::string ValueName;   // empty for a flag
    std::string Help;
    // Applies the option; false with a reason when the value is not acceptable.
    std::function<bool(AppOptions&, const std::string& value, std::string& error)> Apply;
};

// Checks through NumberParser and builds the error from the same bounds, so the two cannot
// disagree: level 16 gives "--level needs a whole number from 1 to 15, not '16'". On failure `out`
// keeps its old value.
bool WholeNumber(const std::string& name, const std::string& v, int low, int high, int& out, std::string& error)
{
    const std::optional<int> n = NumberParser::Whole(v, low, high);
    if (!n) {
        error = name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" + v + "'";
        return false;
    }
    out = *n;
    return true;
}

bool SetMode(AppOptions& options, AppOptions::Mode mode, std::string& error)
{
    // Repeating the same mode is accepted; only a second, different one fails, so "--help --help"
    // passes and "--headless --help" does not.
    if (options.RunMode != AppOptions::Mode::None && options.RunMode != mode) {
        error = "choose one of --headless, --print-store and --help";
        return false;
    }
    options.RunMode = mode;
    return true;
}

// Builds a new table on each call. Usage prints the rows in this order, so a row's place here is
// its place in the help.
std::vector<OptionEntry> OptionTable()
{
    using Mode = AppOptions::Mode;
    return {
        {"--headless", "", "run the game without a window and print its log",
         [](AppOptions& o, const std::string&, std::string& e) { return SetMode(o, Mode::Headless, e); }},
        {"--print-store", "", "print every stored setting, sorted by key",
         [](AppOptions& o, const std::string&, std::string& e) { return SetMode(o, Mode::PrintStore, e); }},
        {"--help", "", "show this text",
         [](AppOptions& o, const std::string&, std::string& e) { return SetMode(o, Mode::Help, e); }},
        {"--data-dir", "DIR", "folder of the settings store (default: the per-user data folder)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             // An empty DataDir means the per-user default folder, so "--data-dir=" would
             // otherwise quietly select that folder instead of reporting the missing name.
             if (v.empty()) {
                 e = "--data-dir needs a folder";
                 return false;
             }
             o.DataDir = v;
             return true;
         }},
        {"--seconds", "N", "seconds of game to run headless, in 1/60 s frames (default 5)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             const std::optional<double> seconds = NumberParser::Real(v);
             // Both ends are accepted, so 0 is a valid length. The limit is cast to a whole number
             // for the message, which then reads 31536000 without the decimals std::to_string
             // gives a double.
             if (!seconds || *seconds < 0.0 || *seconds > AppOptions::MaxSeconds) {
                 e = "--seconds needs a number of seconds from 0 to " + std::to_string(static_cast<long long>(AppOptions::MaxSeconds)) + ", not '" + v + "'";
                 return false;
             }
             o.Seconds = *seconds;
             // Seconds already holds 5 by default, so this flag is what tells a typed "--seconds
             // 5" from no option at all.
             o.IsSecondsGiven = true;
             return true;
         }},
        {"--mode", "MODE", "start straight in a level of this mode: green, snow or city",
         [](AppOptions& o, const std::string& v, std::string& e) {
             // The lookup only validates here. The text itself is stored, and HeadlessRunner looks
             // it up again when it starts the level.
             if (!PlayModeNamed(v)) {
                 e = "--mode is green, snow or city, not '" + v + "'";
                 return false;
             }
             o.PlayMode = v;
             o.IsLevelGiven = true;
             return true;
         }},
        {"--level", "N", "the level to start, 1 to 15 (default 1)",
         [](AppOptions& o, const std::string& v, std::string& e) { o.IsLevelGiven = true; return WholeNumber("--level", v, 1, 15, o.Level, e); }},
        {"--bus", "N", "the bus to drive, 1 to 4 (default 1)",
         [](AppOptions& o, const std::string& v, std::string& e) { o.IsLevelGiven = true; return WholeNumber("--bus", v, 1, 4, o.Bus, e); }},
        {"--fullscreen", "", "start in fullscreen (F11 or Alt+Enter switch at any time)",
         [](AppOptions& o, const std::string&, std::string&) { o.IsFullscreen = true; return true; }},
        {"--offscreen", "", "render without showing a window (screenshots and benchmarks with no display)",
         [](AppOptions& o, const std::string&, std::string&) { o.IsOffscreen = true; return true; }},
        {"--screenshot", "FILE", "write a PNG of the frame once the level has run for a second (or --seconds N), then exit",
         [](AppOptions& o, const std::string& v, std::string& e) {
             // An empty ScreenshotFile stands for no screenshot, so an empty name has to be an
             // error rather than be stored.
             if (v.empty()) {
                 e = "--screenshot needs a file";
                 return false;
             }
             o.ScreenshotFile = v;
             return true;
         }},
        {"--bench-frames", "N", "render N frames with the bus driving and print frames per second and CPU time per frame",
         [](AppOptions& o, const std::string& v, std::string& e) { return WholeNumber("--bench-frames", v, 1, 1000000, o.BenchFrames, e); }},
        {"--view-scale", "X", "draw the 3D view at this fraction of the window, 0.25 to 1 (default: it follows the frame time between 0.5 and 1)",
         [](AppOptions& o, const std::string& v, std::string& e) {
             const std::optional<double> scale = NumberParser::Real(v);
             // The lower bound also keeps 0 free as the field's "not given" value, which Parse
             // relies on when it tests ViewScale > 0.0.
             if (!scale || *scale < 0.25 || *scale > 1.0) {
                 e = "--view-scale needs a number from 0.25 to 1, not '" + v + "'";
                 return false;
             }
             o.ViewScale = *scale;
             return true;
         }},
        {"--frame-rate", "N", "frames a second to aim at, 30 to 240 (default 60): the pace without vsync (under vsync the display's), and the rate the view scale and the quality probe aim for",
         [](AppOptions& o, const std::string& v, std::string& e) { return WholeNumber("--frame-rate", v, 30, 240, o.FrameRate, e); }},
        {"--quality", "LEVEL", "render quality: low, medium, high or auto (measured on first start, then following the frame time); kept for later runs",
         [](AppOptions& o, const std::string& v, std::string& e) {
             // The match is exact and case-sensitive, so "High" is refused. So is an empty value,
             // which in this field means the stored choice.
             if (v != "low" && v != "medium" && v != "high" && v != "auto") {
                 e = "--quality needs low, medium, high or auto, not '" + v + "'";
                 return false;
             }
             o.Quality = v;
             return true;
         }},
        {"--icon-feed", "URL", "address of the cross-promotion icon-ad feed (XML, http or https; default: none)",
         [](AppOptions& o, const std::string& v, std::string&) { o.IconFeed = v; return true; }},
        {"--popup-feed", "URL", "address of the cross-promotion pop-up-ad feed (XML, http or https; default: none)",
         [](AppOptions& o, const std::string& v, std::string&) { o.PopUpFeed = v; return true; }},
        {"--script", "FILE", "run a scenario script (headless, or in the window for its screenshot steps); exit 0 if every step held, 1 otherwise",
         [](AppOptions& o, const std::string& v, std::string& e) {
             if (v.empty()) {
                 e = "--script needs a file";
                 return false;
             }
             o.ScriptFile = v;
             return true;
         }},
    };
}

} // namespace

// Decided when the program is built, by BUS_HAS_WINDOW, and not by whether a display is present at
// run time.
bool AppOptions::HasWindow()
{
#ifdef BUS_HAS_WINDOW
    return true;
#else
    return false;
#endif
}

// Works on a local AppOptions and copies it to `out` only at the end, so a failed parse leaves the
// caller's object as it was. The first problem found ends the parse, and `error` describes that
// one alone.
bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error)
{
    // Kept in a local for the whole loop because `entry` points into it.
    const std::vector<OptionEntry> table = OptionTable();
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        // Both "--name value" and "--name=value".
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments that begin with "--" are split, and at the first '=', so
        // "--script=a=b.txt" gives the name "--script" and the value "a=b.txt".
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& candidate : table)
            if (candidate.Name == name)
                entry = &candidate;
        // Names must match in full; abbreviations are not recognised. The message quotes the
        // argument as typed, including any inline value.
        if (!entry) {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
        if (entry->ValueName.empty()) {
            // Tests the flag rather than the value's text, so even "--headless=" with nothing
            // after the sign is refused.
            if (hasInlineValue) {
                error = name + " takes no value";
                return false;
            }
        } else if (!hasInlineValue) {
            // An inline value counts as given even when empty: "--seconds=" goes on to Apply,
            // which rejects it with its own message.
            if (i + 1 >= args.size()) {
                error = name + " needs a value (" + entry->ValueName + ")";
                return false;
            }
            // The increment consumes the next argument, so the loop does not read it again as an
            // option name. It is taken as it stands, whatever it begins with.
            value = args[++i];
        }
        if (!entry->Apply(options, value, error))
            return false;
    }
    // Has to wait until the loop is done, since a mode may be the last argument. From here on
    // RunMode is never None.
    if (options.RunMode == Mode::None) {
        if (!HasWindow()) {
            error = "this build has no window: choose --headless, --print-store or --help";
            return false;
        }
        options.RunMode = Mode::Window;
    }
    // The defaults (empty, 0, false) mean "not given", and the rows refuse an empty file name, 0
    // frames and a scale of 0, so these tests catch each option that was typed.
    if (options.RunMode != Mode::Window && (!options.ScreenshotFile.empty() || options.BenchFrames > 0 || options.IsFullscreen || options.IsOffscreen || options.ViewScale > 0.0)) {
        error = "--screenshot, --bench-frames, --fullscreen, --offscreen and --view-scale need the window (leave out --headless)";
        return false;
    }
    if (options.RunMode != Mode::Window && options.FrameRate > 0) {
        error = "--frame-rate needs the window (leave out --headless)";
        return false;
    }
    // Lets "--level 3" work alone in the window, as level 3 of green. The other modes keep
    // PlayMode empty, which headless takes as staying at the first scene.
    if (options.RunMode == Mode::Window && options.PlayMode.empty())
        options.PlayMode = "green";
    out = options;
    return true;
}

// Joins the fixed synopsis, one line per table row and the scenario steps, whose text comes from
// ScenarioDriver.
std::string AppOptions::Usage()
{
    std::ostringstream text;
    text << "usage: bus-sim [--mode MODE --level N --bus N] [--data-dir DIR] [--fullscreen] [--view-scale X] [--icon-feed URL] [--popup-feed URL] [--screenshot FILE | --bench-frames N | --script FILE]\n"
         << "       bus-sim --headless [--data-dir DIR] [--seconds N] [--mode MODE --level N --bus N] [--icon-feed URL] [--popup-feed URL] [--script FILE]\n"
         << "       bus-sim --print-store [--data-dir DIR]\n"
         << "       bus-sim --help\n\noptions:\n";
    for (const OptionEntry& entry : OptionTable()) {
        std::string left = entry.Name + (entry.ValueName.empty() ? "" : " " + entry.ValueName);
        // Pads the left column to 20 characters: "--level N" has 9, so 11 spaces follow. The size
        // test comes before the subtraction because the sizes are unsigned, and a longer name
        // would wrap to a huge count; such a name gets one space.
        text << "  " << left << std::string(left.size() < 20 ? 20 - left.size() : 1, ' ') << entry.Help << "\n";
    }
    text << "\nscenario script steps (--script FILE; one a line, # comments, \"double quotes\" keep spaces):\n"
         << ScenarioDriver::StepUsage();
    return text.str();
}

} // namespace app
