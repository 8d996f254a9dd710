/*
 * Turns one script line into an action on the game's driver. The line is split into words, the
 * words pick a row of the step table, the row's word counts and checker are applied, and then its
 * handler runs. Check goes as far as the checker and needs no driver; RunLine calls it first and
 * then looks the row up again from the same words. Handlers index their words without testing the
 * size, which is sound only because the row's counts were enforced before. The table is built once
 * and shared by lookup, checking and the usage text.
 */
#include "app/scenario/ScenarioSteps.h"

#include "app/scenario/ScenarioArguments.h"
#include "app/scenario/CrossPromotionSteps.h"
#include "app/scenario/FrameBenchSteps.h"
#include "app/scenario/MenuFlowSteps.h"
#include "app/scenario/ScenarioChecks.h"
#include "app/scenario/ScenarioDriver.h"
#include "app/scenario/ScenarioWorldChecks.h"
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <sstream>

namespace app {

namespace {

using Words = ScenarioStep::Words;
constexpr size_t Any = ScenarioStep::AnyNumber;

// Each step reads its words in one place, used both to check the line
// before the script runs and to run it.

bool ReadStart(const Words& w, PlayMode& mode, int& level, int& bus, std::string& error)
{
    const std::optional<PlayMode> named = PlayModeNamed(w[1]);
    if (!named)
        return ScenarioStep::Fail(error, "unknown mode '" + w[1] + "' (green, snow or city)");
    mode = *named;
    // The catalogue says which levels and buses exist, once the game runs.
    std::string why;
    // The reason goes to `why` first, so that the message can begin with which of the two numbers
    // was refused. Both are counted from 1.
    if (!ScenarioArguments::Whole(w[2], 1, ScenarioArguments::MaxIndex, level, why))
        return ScenarioStep::Fail(error, "level: " + why);
    if (!ScenarioArguments::Whole(w[3], 1, ScenarioArguments::MaxIndex, bus, why))
        return ScenarioStep::Fail(error, "bus: " + why);
    return true;
}

bool CheckStart(const Words& w, std::string& error)
{
    PlayMode mode;
    int level = 0, bus = 0;
    return ReadStart(w, mode, level, bus, error);
}

bool Start(ScenarioDriver& driver, const Words& w, std::string& error)
{
    PlayMode mode;
    int level = 0, bus = 0;
    if (!ReadStart(w, mode, level, bus, error))
        return false;
    if (!driver.StartLevel(mode, level, bus))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool PressReleaseClick(ScenarioDriver& driver, const Words& w, std::string& error)
{
    // The row admits three verbs only, so a verb that is neither press nor release must be click.
    const bool ok = w[0] == "press" ? driver.Press(w[1]) : w[0] == "release" ? driver.Release(w[1]) : driver.Click(w[1]);
    if (!ok)
        return ScenarioStep::Fail(error, driver.LastError());
    // Reached only when the driver took the input; a refused one has already returned with the
    // driver's reason.
    driver.Frame();
    return true;
}

bool CheckSlide(const Words& w, std::string& error)
{
    double value = 0.0;
    return ScenarioArguments::Number(w[2], -ScenarioArguments::MaxValue, ScenarioArguments::MaxValue, value, error);
}

bool Slide(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double value = 0.0;
    if (!ScenarioArguments::Number(w[2], -ScenarioArguments::MaxValue, ScenarioArguments::MaxValue, value, error))
        return false;
    if (!driver.Slide(w[1], static_cast<float>(value)))
        return ScenarioStep::Fail(error, driver.LastError());
    driver.Frame();
    return true;
}

struct HoldArguments {
    double Gas = 0.0, Brake = 0.0, Steer = 0.0;
    // Negative marks a missing `for`. Zero is therefore a duration like any other, and Hold lets
    // go after it.
    double Duration = -1.0;   // none: held until changed
};

bool ReadHold(const Words& w, HoldArguments& out, std::string& error)
{
    // The verb counts as a word, so complete name and value pairs make the size odd: `hold gas 1
    // for 2` has five words, while `hold gas` has two and is refused. A bare `hold` passes and
    // leaves all three controls at 0.
    if (w.size() % 2 == 0)
        return ScenarioStep::Fail(error, "usage: hold [gas G] [brake B] [steer S] [for SECONDS]");
    for (size_t i = 1; i + 1 < w.size(); i += 2) {
        const std::string& value = w[i + 1];
        std::string why;
        bool ok = true;
        // A name given twice keeps its last value. A control that is not named stays at 0 instead
        // of keeping what an earlier line set: after `hold gas 1`, the line `hold steer 0.5`
        // passes gas 0 to the driver.
        if (w[i] == "gas") ok = ScenarioArguments::Number(value, 0.0, 1.0, out.Gas, why);
        else if (w[i] == "brake") ok = ScenarioArguments::Number(value, 0.0, 1.0, out.Brake, why);
        else if (w[i] == "steer") ok = ScenarioArguments::Number(value, -1.0, 1.0, out.Steer, why);
        else if (w[i] == "for") ok = ScenarioArguments::Seconds(value, out.Duration, why);
        else return ScenarioStep::Fail(error, "unknown control '" + w[i] + "' (gas, brake, steer, for)");
        if (!ok)
            return ScenarioStep::Fail(error, w[i] + ": " + why);
    }
    return true;
}

bool CheckHold(const Words& w, std::string& error)
{
    HoldArguments hold;
    return ReadHold(w, hold, error);
}

bool Hold(ScenarioDriver& driver, const Words& w, std::string& error)
{
    HoldArguments hold;
    if (!ReadHold(w, hold, error))
        return false;
    driver.HoldControls(static_cast<float>(hold.Gas), static_cast<float>(hold.Brake), static_cast<float>(hold.Steer));
    if (hold.Duration >= 0.0) {
        const bool ok = driver.AdvanceGame(hold.Duration);
        // Let go before looking at `ok`, so that a failed advance does not leave the controls held
        // for whatever runs next.
        driver.ReleaseControls();
        if (!ok)
            return ScenarioStep::Fail(error, driver.LastError());
    }
    return true;
}

// Cannot fail and ignores its words, of which the row admits any number.
bool ReleaseControls(ScenarioDriver& driver, const Words&, std::string&)
{
    driver.ReleaseControls();
    return true;
}

bool CheckWait(const Words& w, std::string& error)
{
    double seconds = 0.0;
    return ScenarioArguments::Seconds(w[1], seconds, error);
}

bool Wait(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double seconds = 0.0;
    if (!ScenarioArguments::Seconds(w[1], seconds, error))
        return false;
    // Both verbs share this row and its checker; only the clock that is advanced differs.
    const bool ok = w[0] == "wait-real" ? driver.AdvanceReal(seconds) : driver.AdvanceGame(seconds);
    if (!ok)
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

// Reads X Z pairs from the third word up to `timeout` or the end of the line. `drive via 10 20 30
// 40 timeout 60` gives (10, 0, 20) and (30, 0, 40), and stops with i at 6, the word `timeout`.
// Points are appended, so the caller passes an empty vector.
bool ReadVia(const Words& w, std::vector<engine::Vec3>& points, double& timeout, std::string& error)
{
    size_t i = 2;
    for (; i < w.size() && w[i] != "timeout"; i += 2) {
        // An odd number of coordinates is caught here, both at the end of the line and before
        // `timeout`; otherwise the step of two would jump over the word `timeout` and read past
        // the end.
        if (i + 1 >= w.size() || w[i + 1] == "timeout")
            return ScenarioStep::Fail(error, "the point '" + w[i] + "' has no Z (usage: drive via X Z [X Z ...] [timeout SECONDS])");
        double x = 0.0, z = 0.0;
        if (!ScenarioArguments::Coordinate(w[i], x, error) || !ScenarioArguments::Coordinate(w[i + 1], z, error))
            return false;
        points.push_back(engine::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
    }
    // The row's minimum of two words does not ensure a point: `drive via timeout 5` has two and
    // names none.
    if (points.empty())
        return ScenarioStep::Fail(error, "usage: drive via X Z [X Z ...] [timeout SECONDS]");
    // i is now at `timeout` or exactly at the end of the line, which is where the optional part
    // has to begin.
    return ScenarioArguments::Timeout(w, i, 120.0, timeout, error);
}

bool CheckVia(const Words& w, std::string& error)
{
    std::vector<engine::Vec3> points;
    double timeout = 0.0;
    return ReadVia(w, points, timeout, error);
}

bool DriveVia(ScenarioDriver& driver, const Words& w, std::string& error)
{
    std::vector<engine::Vec3> points;
    double timeout = 0.0;
    if (!ReadVia(w, points, timeout, error))
        return false;
    if (!driver.DriveVia(std::move(points), timeout))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

// The steps whose only number is an optional time-out after a fixed start.
template <size_t At>
bool CheckTimeout(const Words& w, std::string& error)
{
    // At is the index where the time-out may begin: 2 in `drive drop timeout 30`, 3 in `drive
    // toward PATH timeout 30`. It must agree with the index the row's handler uses. The value read
    // is dropped, so the default of 0 has no effect; each handler passes its own.
    double timeout = 0.0;
    return ScenarioArguments::Timeout(w, At, 0.0, timeout, error);
}

bool DriveToward(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!ScenarioArguments::Timeout(w, 3, 120.0, timeout, error))
        return false;
    if (!driver.DriveToward(w[2], timeout))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool DriveRoute(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!ScenarioArguments::Timeout(w, 2, 300.0, timeout, error))
        return false;
    // The row's Word admits only pickup and drop, so false means the pick-up.
    if (!driver.DriveRoute(w[1] == "drop", timeout))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool WaitUntil(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!ScenarioArguments::Timeout(w, 3, 60.0, timeout, error))
        return false;
    const bool wantVisible = w[1] == "visible";
    const std::string& path = w[2];
    // The condition holds references to locals of this function, so it must not be kept or called
    // after WaitFor returns. It is met as soon as visibility equals the wanted state, which lets
    // one test serve both words.
    if (!driver.WaitFor([&] { return driver.IsVisible(path) == wantVisible; }, timeout))
        return ScenarioStep::Fail(error, path + " did not become " + w[1]);
    return true;
}

bool Screenshot(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!driver.TakeScreenshot(w[1]))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool AdFill(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = driver.AdNetwork();
    if (!network)
        return ScenarioStep::Fail(error, "the game is not on the simulated ad network");
    // The rate is set on the network itself and is not put back at the end of the step, so it
    // lasts until something sets it again.
    network->SetFillRate(w[1] == "always" ? 1.0 : 0.0);
    return true;
}

// Gathers the rows in the order the usage text prints them. The two numbers in a row count the
// words after the verb and, where the row has one, its Word; a handler may index only as far as
// the minimum guarantees. Rows that admit Any leave the upper limit to their checker, if they have
// one.
std::vector<ScenarioStep> Table()
{
    // Existing steps keep their names, words and meanings: scripts outside
    // the game use them. New ones are added, never renamed.
    std::vector<ScenarioStep> steps{
        {"start", "", "green|snow|city LEVEL BUS", "starts that level with that bus, as the menu would", 3, 3, Start, CheckStart},
        {"press|release|click", "", "PATH", "presses, releases or clicks the button at an object path", 1, 1, PressReleaseClick},
        {"slide", "", "PATH VALUE", "drags the slider at the path to the value (the gear lever: 0 drive, 0.5 neutral, 1 reverse)", 2, 2, Slide, CheckSlide},
        {"hold", "", "[gas G] [brake B] [steer S] [for SECONDS]", "holds the driving controls; with for, that much game time, then lets go", 0, Any, Hold, CheckHold},
        {"release-controls", "", "", "lets go of the driving controls", 0, Any, ReleaseControls},
        {"wait-game|wait-real", "", "SECONDS", "lets game time or real time pass", 1, 1, Wait, CheckWait},
        {"drive", "pickup|drop", "[timeout SECONDS]", "the autopilot drives the level's route to the pick-up or the drop point", 0, Any, DriveRoute, CheckTimeout<2>},
        {"drive", "via", "X Z [X Z ...] [timeout SECONDS]", "the autopilot drives through ground points", 2, Any, DriveVia, CheckVia},
        {"drive", "toward", "PATH [timeout SECONDS]", "the autopilot drives straight at an object", 1, Any, DriveToward, CheckTimeout<3>},
        {"wait-until", "visible|hidden", "PATH [timeout SECONDS]", "runs until the object shows or hides (real time)", 1, Any, WaitUntil, CheckTimeout<3>},
        {"ad-fill", "always|never", "", "from now on the simulated ad network fills every load, or none", 0, 0, AdFill},
        {"screenshot", "", "FILE", "writes a PNG of the frame (window builds only)", 1, 1, Screenshot},
    };
    // Appended rows come after the ones above, and StepFor takes the first match, so a row here
    // wins over a later one with the same verb and word.
    for (std::vector<ScenarioStep> more : {ScenarioChecks::Steps(), ScenarioWorldChecks::Steps(), CrossPromotionSteps::Steps(), MenuFlowSteps::Steps(), FrameBenchSteps::Steps()})
        steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

const ScenarioStep* StepFor(const Words& w)
{
    // Rows with a Word are tried first, and those named by the verb alone only afterwards. In a
    // single pass, a verb-only row standing earlier would take a line meant for a more exact one.
    // The returned pointer stays valid because the table never changes once built.
    for (const ScenarioStep& step : ScenarioSteps::All())
        if (!step.Word.empty() && w.size() >= 2 && step.IsNamedBy(w[0], w[1]))
            return &step;
    for (const ScenarioStep& step : ScenarioSteps::All())
        if (step.Word.empty() && step.IsNamedBy(w[0]))
            return &step;
    return nullptr;
}

} // namespace

const std::vector<ScenarioStep>& ScenarioSteps::All()
{
    // Built on the first call. Nothing that Table calls may call All, since entering this
    // initialisation again from within itself is undefined.
    static const std::vector<ScenarioStep> steps = Table();
    return steps;
}

std::string ScenarioSteps::Usage()
{
    std::ostringstream text;
    for (const ScenarioStep& step : All()) {
        // Meanings start after 46 characters: two spaces of indent and 44 for the usage. `start
        // green|snow|city LEVEL BUS` is 31 long and gets 13 spaces; a usage of 43 still gets one,
        // and one of 44 moves its meaning to the next line.
        const std::string usage = step.Usage();
        // A long usage puts its meaning on the next line, in the same column.
        const std::string gap = usage.size() < 44 ? std::string(44 - usage.size(), ' ') : "\n" + std::string(46, ' ');
        text << "  " << usage << gap << step.Help << "\n";
    }
    return text.str();
}

bool ScenarioSteps::Check(const std::string& line, ScenarioStep::Words& words, std::string& error)
{
    if (!Split(line, words, error))
        return false;
    // A blank line or a mere comment is well formed and leaves `words` empty; callers must test
    // for that before they look up a step.
    if (words.empty())
        return true;
    const ScenarioStep* step = StepFor(words);
    if (!step) {
        // A known verb with a wrong or missing word: the forms of that verb.
        std::string forms;
        // `drive home` ends up here: no row matches both words, so the rows of the verb `drive`
        // are listed instead of the whole table.
        for (const ScenarioStep& each : All())
            if (each.IsNamedBy(words[0]))
                forms += "\n  " + each.Usage();
        if (!forms.empty())
            return ScenarioStep::Fail(error, "usage:" + forms);
        // A line may be long and without spaces, so only the first 40 characters of an unknown
        // verb are quoted.
        const std::string& verb = words[0];
        return ScenarioStep::Fail(error, "unknown step '" + (verb.size() > 40 ? verb.substr(0, 40) + "..." : verb) + "'; the steps are:\n" + Usage());
    }
    // `drive via 10 20` has four words, of which verb and Word take two, leaving the two arguments
    // the row requires. This test must come before the checker, which indexes words without
    // looking at the size.
    const size_t arguments = words.size() - (step->Word.empty() ? 1 : 2);
    if (arguments < step->MinArguments || arguments > step->MaxArguments)
        return ScenarioStep::Fail(error, "usage: " + step->Usage());
    return !step->Check || step->Check(words, error);
}

bool ScenarioSteps::RunLine(ScenarioDriver& driver, const std::string& line, std::string& error)
{
    ScenarioStep::Words w;
    if (!Check(line, w, error))
        return false;
    if (w.empty())
        return true;
    // StepFor cannot return null here: Check has just found a row for these same words.
    return StepFor(w)->Run(driver, w, error);
}

ScenarioStep::Words ScenarioSteps::Words(const std::string& line)
{
    ScenarioStep::Words out;
    std::string unused;
    // The result is ignored, so a line with an open quote still yields the words gathered up to
    // its end.
    Split(line, out, unused);
    return out;
}

bool ScenarioSteps::Split(const std::string& line, ScenarioStep::Words& out, std::string& error)
{
    out.clear();
    std::string cur;
    // `any` records that the current word had a quote, so that `""` counts as an empty word; by
    // its text alone it would look like no word at all.
    bool quoted = false, any = false;
    for (char c : line) {
        if (quoted) {
            // A closing quote does not end the word: `a"b c"d` is the single word `ab cd`. There
            // is no escape, so a word cannot contain a quote itself.
            if (c == '"')
                quoted = false;
            else
                cur += c;
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == '#') {
            // Outside quotes this ends the line even in the middle of a word: `a#b` gives `a`.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Blanks in a row add no empty words. The carriage return counts as a blank, so lines
            // ending in CR LF split like others.
            if (any || !cur.empty())
                out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    // The last word has no blank after it, so it is added here, even when its quote was never
    // closed.
    if (any || !cur.empty())
        out.push_back(cur);
    if (quoted)
        return ScenarioStep::Fail(error, "a \" is not closed: a quoted word ends at the next \"");
    return true;
}

} // namespace app
