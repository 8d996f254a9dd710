#include "app/scenario/ScenarioSteps.h"

#include "app/NumberParser.h"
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

bool Start(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::optional<PlayMode> mode = PlayModeNamed(w[1]);
    if (!mode)
        return ScenarioStep::Fail(error, "unknown mode '" + w[1] + "' (green, snow or city)");
    const std::optional<double> level = NumberParser::Real(w[2]);
    const std::optional<double> bus = NumberParser::Real(w[3]);
    if (!level || !bus)
        return ScenarioStep::Fail(error, "level and bus must be numbers");
    // Far outside the catalogue either way; kept where an int can hold it.
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    if (!driver.StartLevel(*mode, whole(*level), whole(*bus)))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool PressReleaseClick(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const bool ok = w[0] == "press" ? driver.Press(w[1]) : w[0] == "release" ? driver.Release(w[1]) : driver.Click(w[1]);
    if (!ok)
        return ScenarioStep::Fail(error, driver.LastError());
    driver.Frame();
    return true;
}

bool Slide(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::optional<double> value = NumberParser::Real(w[2]);
    if (!value)
        return ScenarioStep::Fail(error, "'" + w[2] + "' is not a number");
    if (!driver.Slide(w[1], static_cast<float>(*value)))
        return ScenarioStep::Fail(error, driver.LastError());
    driver.Frame();
    return true;
}

bool Hold(ScenarioDriver& driver, const Words& w, std::string& error)
{
    float gas = 0, brake = 0, steer = 0;
    double duration = -1;
    for (size_t i = 1; i + 1 < w.size(); i += 2) {
        const std::optional<double> v = NumberParser::Real(w[i + 1]);
        if (!v)
            return ScenarioStep::Fail(error, "'" + w[i + 1] + "' is not a number");
        if (w[i] == "gas") gas = static_cast<float>(*v);
        else if (w[i] == "brake") brake = static_cast<float>(*v);
        else if (w[i] == "steer") steer = static_cast<float>(*v);
        else if (w[i] == "for") duration = *v;
        else return ScenarioStep::Fail(error, "unknown control '" + w[i] + "' (gas, brake, steer, for)");
    }
    if (w.size() % 2 == 0)
        return ScenarioStep::Fail(error, "usage: hold [gas G] [brake B] [steer S] [for SECONDS]");
    driver.HoldControls(gas, brake, steer);
    if (duration >= 0) {
        const bool ok = driver.AdvanceGame(duration);
        driver.ReleaseControls();
        if (!ok)
            return ScenarioStep::Fail(error, driver.LastError());
    }
    return true;
}

bool ReleaseControls(ScenarioDriver& driver, const Words&, std::string&)
{
    driver.ReleaseControls();
    return true;
}

bool Wait(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::optional<double> seconds = NumberParser::Real(w[1]);
    if (!seconds || *seconds < 0)
        return ScenarioStep::Fail(error, "usage: " + w[0] + " SECONDS");
    if (w[0] == "wait-real") {
        driver.AdvanceReal(*seconds);
        return true;
    }
    if (!driver.AdvanceGame(*seconds))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool DriveVia(ScenarioDriver& driver, const Words& w, std::string& error)
{
    std::vector<engine::Vec3> points;
    size_t i = 2;
    for (; i + 1 < w.size() && w[i] != "timeout"; i += 2) {
        const std::optional<double> x = NumberParser::Real(w[i]);
        const std::optional<double> z = NumberParser::Real(w[i + 1]);
        if (!x || !z)
            return ScenarioStep::Fail(error, "usage: drive via X Z [X Z ...] [timeout SECONDS]");
        points.push_back(engine::Vec3(static_cast<float>(*x), 0.0f, static_cast<float>(*z)));
    }
    if (points.empty())
        return ScenarioStep::Fail(error, "usage: drive via X Z [X Z ...] [timeout SECONDS]");
    if (!driver.DriveVia(std::move(points), ScenarioStep::TimeoutAt(w, i, 120.0)))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool DriveToward(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!driver.DriveToward(w[2], ScenarioStep::TimeoutAt(w, 3, 120.0)))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool DriveRoute(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!driver.DriveRoute(w[1] == "drop", ScenarioStep::TimeoutAt(w, 2, 300.0)))
        return ScenarioStep::Fail(error, driver.LastError());
    return true;
}

bool WaitUntil(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const bool wantVisible = w[1] == "visible";
    const std::string& path = w[2];
    if (!driver.WaitFor([&] { return driver.IsVisible(path) == wantVisible; }, ScenarioStep::TimeoutAt(w, 3, 60.0)))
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
    network->SetFillRate(w[1] == "always" ? 1.0 : 0.0);
    return true;
}

std::vector<ScenarioStep> Table()
{
    // Existing steps keep their names, words and meanings: scripts outside
    // the game use them. New ones are added, never renamed.
    std::vector<ScenarioStep> steps{
        {"start", "", "green|snow|city LEVEL BUS", "starts that level with that bus, as the menu would", 3, 3, Start},
        {"press|release|click", "", "PATH", "presses, releases or clicks the button at an object path", 1, 1, PressReleaseClick},
        {"slide", "", "PATH VALUE", "drags the slider at the path to the value (the gear lever: 0 drive, 0.5 neutral, 1 reverse)", 2, 2, Slide},
        {"hold", "", "[gas G] [brake B] [steer S] [for SECONDS]", "holds the driving controls; with for, that much game time, then lets go", 0, Any, Hold},
        {"release-controls", "", "", "lets go of the driving controls", 0, Any, ReleaseControls},
        {"wait-game|wait-real", "", "SECONDS", "lets game time or real time pass", 1, 1, Wait},
        {"drive", "pickup|drop", "[timeout SECONDS]", "the autopilot drives the level's route to the pick-up or the drop point", 0, Any, DriveRoute},
        {"drive", "via", "X Z [X Z ...] [timeout SECONDS]", "the autopilot drives through ground points", 2, Any, DriveVia},
        {"drive", "toward", "PATH [timeout SECONDS]", "the autopilot drives straight at an object", 1, Any, DriveToward},
        {"wait-until", "visible|hidden", "PATH [timeout SECONDS]", "runs until the object shows or hides (real time)", 1, Any, WaitUntil},
        {"ad-fill", "always|never", "", "from now on the simulated ad network fills every load, or none", 0, 0, AdFill},
        {"screenshot", "", "FILE", "writes a PNG of the frame (window builds only)", 1, 1, Screenshot},
    };
    for (std::vector<ScenarioStep> more : {ScenarioChecks::Steps(), ScenarioWorldChecks::Steps()})
        steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

const ScenarioStep* StepFor(const Words& w)
{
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
    static const std::vector<ScenarioStep> steps = Table();
    return steps;
}

std::string ScenarioSteps::Usage()
{
    std::ostringstream text;
    for (const ScenarioStep& step : All()) {
        const std::string usage = step.Usage();
        // A long usage puts its meaning on the next line, in the same column.
        const std::string gap = usage.size() < 44 ? std::string(44 - usage.size(), ' ') : "\n" + std::string(46, ' ');
        text << "  " << usage << gap << step.Help << "\n";
    }
    return text.str();
}

bool ScenarioSteps::RunLine(ScenarioDriver& driver, const std::string& line, std::string& error)
{
    const ScenarioStep::Words w = Words(line);
    if (w.empty())
        return true;
    const ScenarioStep* step = StepFor(w);
    if (!step) {
        // A known verb with a wrong or missing word: the forms of that verb.
        std::string forms;
        for (const ScenarioStep& each : All())
            if (each.IsNamedBy(w[0]))
                forms += "\n  " + each.Usage();
        if (!forms.empty())
            return ScenarioStep::Fail(error, "usage:" + forms);
        return ScenarioStep::Fail(error, "unknown step '" + w[0] + "'; the steps are:\n" + Usage());
    }
    const size_t arguments = w.size() - (step->Word.empty() ? 1 : 2);
    if (arguments < step->MinArguments || arguments > step->MaxArguments)
        return ScenarioStep::Fail(error, "usage: " + step->Usage());
    return step->Run(driver, w, error);
}

ScenarioStep::Words ScenarioSteps::Words(const std::string& line)
{
    ScenarioStep::Words out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                cur += c;
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (any || !cur.empty())
                out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.empty())
        out.push_back(cur);
    return out;
}

} // namespace app
