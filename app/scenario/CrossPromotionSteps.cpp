/*
 * Runs the script steps that wait for, check and open cross-promotion views, check the links a
 * device was asked to open, and load a scene by name. Steps ties each step's words to a function
 * that does the work and, for the waits and expectations, to a check that needs only the words.
 * The waits share one path: WallTimeout reads the optional ending, then RunUntilWallClock
 * alternates frames and short sleeps until a condition holds. View steps find their component
 * through ViewAt. A refused or failed step returns false with the reason in error.
 */
#include "app/scenario/CrossPromotionSteps.h"

#include "app/NumberParser.h"
#include "app/scenario/ScenarioDriver.h"
#include "game/ads/CPIconAd.h"
#include "game/ads/CPPopUpAd.h"
#include "platform/HeadlessDevice.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace app {

namespace {

using Words = ScenarioStep::Words;

// The "[timeout SECONDS]" that may end a line at `at`, in wall-clock seconds.
bool WallTimeout(const Words& w, size_t at, double& out, std::string& error)
{
    // Set before anything is parsed, so a line that ends at `at` succeeds with the 10 s default
    // already in place.
    out = CrossPromotionSteps::DefaultTimeoutSeconds;
    if (w.size() == at)
        return true;
    // The size is tested first, which keeps w[at] and w[at + 1] within the line. With at = 3, a
    // line has 3 words or exactly 5; four words, such as a "timeout" with no number, are refused.
    if (w.size() != at + 2 || w[at] != "timeout")
        return ScenarioStep::Fail(error, "only \"timeout SECONDS\" may follow");
    const std::optional<double> seconds = NumberParser::Real(w[at + 1]);
    // An hour is far longer than any loopback or studio server takes.
    if (!seconds || *seconds < 0.0 || *seconds > 3600.0)
        return ScenarioStep::Fail(error, "timeout needs seconds from 0 to 3600, not '" + w[at + 1] + "'");
    out = *seconds;
    return true;
}

// Runs frames until `done` holds or `seconds` of wall-clock time pass. The
// short sleep between frames leaves the network (and a local test server)
// time to answer instead of spinning through millions of frames.
bool RunUntilWallClock(ScenarioDriver& driver, double seconds, const std::function<bool()>& done)
{
    // The steady clock is not moved by changes to the system time, so the wait keeps its length.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline. A timeout of 0 therefore still succeeds when
    // the condition already holds, without running a frame, and the result of the last frame is
    // looked at before giving up.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        driver.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Finds the component of the given type on the object at the path. A missing object and an object
// without the component give the same message, and `what` serves only to word it. Callers must
// test for null before using the result.
template <class View>
View* ViewAt(ScenarioDriver& driver, const std::string& path, const char* what, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(path);
    View* view = o ? o->GetComponent<View>() : nullptr;
    if (!view)
        ScenarioStep::Fail(error, std::string("no ") + what + " at " + path);
    return view;
}

// Serves all three waits, because in each the optional timeout starts at word 3. The seconds read
// here are dropped; the step reads them again when it runs.
bool CheckWait(const Words& w, std::string& error)
{
    double timeout = 0.0;
    return WallTimeout(w, 3, timeout, error);
}

// Succeeds at once, without a frame, when the line is already in the log, so it does not tell a
// new line from one logged earlier in the script.
bool WaitLog(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!WallTimeout(w, 3, timeout, error))
        return false;
    if (!RunUntilWallClock(driver, timeout, [&] { return driver.LogContains(w[2]); }))
        return ScenarioStep::Fail(error, "the log had no line \"" + w[2] + "\" after " + ScenarioStep::Text(timeout) + " s");
    return true;
}

bool WaitIconAd(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!WallTimeout(w, 3, timeout, error))
        return false;
    const std::string& path = w[2];
    // A path with no icon fails here at once, instead of using up the whole timeout.
    if (!ViewAt<game::CPIconAd>(driver, path, "icon ad", error))
        return false;
    // The icon is looked up again on every round, since a frame may destroy the object and leave a
    // kept pointer dangling. An icon that has gone counts as not shown, and the timeout message
    // then replaces the lookup's own.
    auto shown = [&] {
        auto* icon = ViewAt<game::CPIconAd>(driver, path, "icon ad", error);
        return icon && icon->IsShown();
    };
    if (!RunUntilWallClock(driver, timeout, shown))
        return ScenarioStep::Fail(error, "the icon ad at " + path + " was not shown after " + ScenarioStep::Text(timeout) + " s");
    return true;
}

// Waits for the ad to be loaded, not for the pop-up to be open; opening it is a step of its own.
// The lookup is repeated each round for the same reason as in WaitIconAd.
bool WaitPopUpAd(ScenarioDriver& driver, const Words& w, std::string& error)
{
    double timeout = 0.0;
    if (!WallTimeout(w, 3, timeout, error))
        return false;
    const std::string& path = w[2];
    if (!ViewAt<game::CPPopUpAd>(driver, path, "pop-up ad", error))
        return false;
    auto loaded = [&] {
        auto* popUp = ViewAt<game::CPPopUpAd>(driver, path, "pop-up ad", error);
        return popUp && popUp->IsAdLoaded;
    };
    if (!RunUntilWallClock(driver, timeout, loaded))
        return ScenarioStep::Fail(error, "the pop-up ad at " + path + " had not loaded after " + ScenarioStep::Text(timeout) + " s");
    return true;
}

// Runs as the step's check and again at the start of ExpectIconAd. Once it has passed, comparing
// the word with "shown" alone is enough to know which state is wanted.
bool CheckIconState(const Words& w, std::string& error)
{
    if (w[3] != "shown" && w[3] != "hidden")
        return ScenarioStep::Fail(error, "the icon is shown or hidden, not '" + w[3] + "'");
    return true;
}

bool ExpectIconAd(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!CheckIconState(w, error))
        return false;
    auto* icon = ViewAt<game::CPIconAd>(driver, w[2], "icon ad", error);
    if (!icon)
        return false;
    const bool wantShown = w[3] == "shown";
    if (icon->IsShown() != wantShown)
        return ScenarioStep::Fail(error, "the icon ad at " + w[2] + " is " + (icon->IsShown() ? "shown" : "hidden"));
    return true;
}

// These words must match the chain of comparisons in ExpectPopUpAd: a word added only here would
// be treated there as "unclosable".
bool CheckPopUpState(const Words& w, std::string& error)
{
    static const char* const kStates[] = {"loaded", "unloaded", "open", "closed", "closable", "unclosable"};
    if (std::find(std::begin(kStates), std::end(kStates), w[3]) == std::end(kStates))
        return ScenarioStep::Fail(error, "the pop-up is loaded, unloaded, open, closed, closable or unclosable, not '" + w[3] + "'");
    return true;
}

bool ExpectPopUpAd(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!CheckPopUpState(w, error))
        return false;
    auto* popUp = ViewAt<game::CPPopUpAd>(driver, w[2], "pop-up ad", error);
    if (!popUp)
        return false;
    const std::string& state = w[3];
    // The last branch has no comparison of its own, because CheckPopUpState has left "unclosable"
    // as the one remaining word.
    const bool holds = state == "loaded"     ? popUp->IsAdLoaded
                       : state == "unloaded" ? !popUp->IsAdLoaded
                       : state == "open"     ? popUp->IsOpen()
                       : state == "closed"   ? !popUp->IsOpen()
                       : state == "closable" ? popUp->IsClosable()
                                             : !popUp->IsClosable();
    // The message gives all three properties, whichever was asked about, so a pop-up expected to
    // be open can be seen to be unloaded as well.
    if (!holds)
        return ScenarioStep::Fail(error, "the pop-up ad at " + w[2] + " is " + (popUp->IsAdLoaded ? "loaded" : "unloaded") + ", " +
                                             (popUp->IsOpen() ? "open" : "closed") + " and " + (popUp->IsClosable() ? "closable" : "unclosable"));
    return true;
}

bool OpenPopUpAd(ScenarioDriver& driver, const Words& w, std::string& error)
{
    auto* popUp = ViewAt<game::CPPopUpAd>(driver, w[1], "pop-up ad", error);
    if (!popUp)
        return false;
    // One frame runs after opening, so the next step of the script meets a pop-up that has been
    // through a frame.
    popUp->OpenPopUpAd();
    driver.Frame();
    return true;
}

// The line has 3 or 4 words. A fourth may only be "absent", which lets ExpectUrl decide by the
// word count alone.
bool CheckUrl(const Words& w, std::string& error)
{
    if (w.size() == 4 && w[3] != "absent")
        return ScenarioStep::Fail(error, "usage: expect url LINK [absent]");
    return true;
}

bool ExpectUrl(ScenarioDriver& driver, const Words& w, std::string& error)
{
    if (!CheckUrl(w, error))
        return false;
    // The cast gives null both for another kind of device and for no device, and either fails the
    // step.
    auto* device = dynamic_cast<platform::HeadlessDevice*>(driver.Runtime().Service<platform::Device>());
    if (!device)
        return ScenarioStep::Fail(error, "only the headless device keeps the links it opened");
    const std::vector<std::string>& opened = device->OpenedUrls();
    const bool wasOpened = std::find(opened.begin(), opened.end(), w[2]) != opened.end();
    const bool wantAbsent = w.size() == 4;
    // Passes when the link was opened and wanted, or not opened and wanted absent. With "absent"
    // and an opened link this compares true with false, and the step goes on to fail.
    if (wasOpened == !wantAbsent)
        return true;
    if (wantAbsent)
        return ScenarioStep::Fail(error, "the device opened " + w[2]);
    // Lists what the device did open and what it refused, so a link that was asked for but refused
    // can be told from one never asked for.
    std::string seen;
    for (const std::string& url : opened)
        seen += "\n  opened: " + url;
    for (const std::string& url : device->RefusedUrls())
        seen += "\n  refused: " + url;
    return ScenarioStep::Fail(error, "the device did not open " + w[2] + (seen.empty() ? " (it was asked to open no link)" : ":" + seen));
}

bool LoadScene(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::Runtime& rt = driver.Runtime();
    // An unknown name is turned into a step failure here, before the scene manager is asked to
    // load it.
    if (!rt.Scenes().IsRegistered(w[1]))
        return ScenarioStep::Fail(error, "there is no scene \"" + w[1] + "\"");
    rt.Scenes().LoadNow(w[1]);
    // Its first frame, as a player sees the scene before touching it.
    driver.Frame();
    return true;
}

} // namespace

std::vector<ScenarioStep> CrossPromotionSteps::Steps()
{
    // The two numbers in each row are the fewest and most words after the step's own. A wait takes
    // 1 to 3: the subject alone, or the subject, "timeout" and a number. Arguments start at w[2]
    // for steps named by two words and at w[1] for open-popup-ad and load-scene, which have no
    // check.
    std::vector<ScenarioStep> steps{
        {"wait-until", "log", "LINE [timeout SECONDS]", "runs until the diagnostic log has that line (wall-clock time-out, 10 s unless given)", 1, 3, WaitLog, CheckWait},
        {"wait-until", "icon-ad", "PATH [timeout SECONDS]", "runs until the cross-promotion icon at the path is shown (wall-clock time-out)", 1, 3, WaitIconAd, CheckWait},
        {"wait-until", "popup-ad", "PATH [timeout SECONDS]", "runs until the cross-promotion pop-up at the path has loaded its picture (wall-clock time-out)", 1, 3, WaitPopUpAd, CheckWait},
        {"expect", "icon-ad", "PATH shown|hidden", "the cross-promotion icon at the path is seen and tappable, or not", 2, 2, ExpectIconAd, CheckIconState},
        {"expect", "popup-ad", "PATH loaded|unloaded|open|closed|closable|unclosable", "the cross-promotion pop-up at the path is in that state", 2, 2, ExpectPopUpAd, CheckPopUpState},
        {"expect", "url", "LINK [absent]", "the device was asked to open that link (and allowed it); with absent, it opened no such link (headless only)", 1, 2, ExpectUrl, CheckUrl},
        {"open-popup-ad", "", "PATH", "opens the cross-promotion pop-up at the path, as the main menu will", 1, 1, OpenPopUpAd},
        {"load-scene", "", "NAME", "loads that scene now (one the game's flow does not reach yet, e.g. CrossPromotionTest)", 1, 1, LoadScene},
    };
    return steps;
}

} // namespace app
