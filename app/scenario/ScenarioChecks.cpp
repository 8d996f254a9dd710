/*
 * Compares the state of the running game with what a script line expects: objects and labels,
 * stored settings, the log, scenes, level locks and the simulated ad network's records. Steps
 * pairs each expectation with the function that tests it and, where the words can be judged on
 * their own, with a check that needs no game. The tests read state and run no frames, so a script
 * must wait for a change before expecting it. Each returns true when the state matches and
 * otherwise puts both the found and the expected state in the message where it can.
 */
#include "app/scenario/ScenarioChecks.h"

#include "app/NumberParser.h"
#include "app/scenario/ScenarioArguments.h"
#include "app/scenario/ScenarioDriver.h"
#include "app/scenario/StoredFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/state/GameManager.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace app {

namespace {

using Words = ScenarioStep::Words;

bool Fail(std::string& error, const std::string& why)
{
    return ScenarioStep::Fail(error, why);
}

// One function serves both words of the step: w[1] is the expected state, and the test is whether
// it agrees with the driver's answer.
bool Visibility(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const bool visible = driver.IsVisible(w[2]);
    if (visible != (w[1] == "visible"))
        return Fail(error, w[2] + " is " + (visible ? "visible" : "hidden") + ", expected " + w[1]);
    return true;
}

// A missing label and a wrong text are separate failures. The comparison is exact, so case and
// spaces count.
bool Text(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::optional<std::string> text = driver.LabelText(w[2]);
    if (!text)
        return Fail(error, "no label at " + w[2]);
    if (*text != w[3])
        return Fail(error, w[2] + " reads \"" + *text + "\", expected \"" + w[3] + "\"");
    return true;
}

bool Store(ScenarioDriver& driver, const Words& w, std::string& error)
{
    // A line without a value means the same as "absent". The key must then be missing both as an
    // int and as a string.
    if (w.size() == 3 || w[3] == "absent") {
        if (driver.StoredInt(w[2]) || driver.StoredString(w[2]))
            return Fail(error, "stored key " + w[2] + " is present, expected absent");
        return true;
    }
    auto* store = driver.Runtime().Service<platform::SettingsStore>();
    // The key is tested first because GetInt below returns its fallback of 0 for a missing key,
    // which would otherwise pass for a stored 0.
    if (!store || !store->HasKey(w[2]))
        return Fail(error, "stored key " + w[2] + " is absent, expected " + w[3]);
    // A number matches an int of that value; anything else, or a number
    // that the int does not match, is compared as text.
    if (const std::optional<double> n = NumberParser::Real(w[3])) {
        // The int must match in value and in spelling. A stored int 5 matches "5" here; "5.0"
        // equals it in value but is spelt differently, so it passes only if the store's text for
        // the key is "5.0".
        const int v = store->GetInt(w[2], 0);
        if ((static_cast<double>(v) != *n || std::to_string(v) != w[3]) && store->GetString(w[2]) != w[3])
            return Fail(error, "stored key " + w[2] + " holds " + std::to_string(v) + ", expected " + w[3]);
        return true;
    }
    if (store->GetString(w[2]) != w[3])
        return Fail(error, "stored key " + w[2] + " holds \"" + store->GetString(w[2]) + "\", expected \"" + w[3] + "\"");
    return true;
}

// Reads the database file rather than the store in memory, so it shows whether a value has been
// saved. It needs the SQLite store, since the path comes from there; with any other store the cast
// gives null and the step fails.
bool Flushed(ScenarioDriver& driver, const Words& w, std::string& error)
{
    auto* store = dynamic_cast<platform::SqliteSettingsStore*>(driver.Runtime().Service<platform::SettingsStore>());
    if (!store)
        return Fail(error, "the game keeps no settings database file");
    // Read reports two things: false means the file could not be read, while true with an empty
    // value means the key is not in it. Only the second satisfies "absent".
    std::optional<std::string> value;
    if (!StoredFile::Read(store->FilePath(), w[2], value, error))
        return false;
    if (w[3] == "absent") {
        if (value)
            return Fail(error, "the file holds " + w[2] + " = \"" + *value + "\", expected absent");
        return true;
    }
    // The value must be tested before it is dereferenced for the comparison below.
    if (!value)
        return Fail(error, "the file holds no " + w[2] + " (expected \"" + w[3] + "\"; the game may hold it unsaved)");
    if (*value != w[3])
        return Fail(error, "the file holds " + w[2] + " = \"" + *value + "\", expected \"" + w[3] + "\"");
    return true;
}

// Log takes a fourth word to mean "absent" without reading it, so any other word has to be refused
// here.
bool CheckLog(const Words& w, std::string& error)
{
    if (w.size() == 4 && w[3] != "absent")
        return Fail(error, "usage: expect log LINE [absent]");
    return true;
}

bool Log(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const bool wantAbsent = w.size() == 4;
    const bool has = driver.LogContains(w[2]);
    if (!has && !wantAbsent)
        return Fail(error, "the log has no line \"" + w[2] + "\"");
    if (has && wantAbsent)
        return Fail(error, "the log has the line \"" + w[2] + "\", expected none");
    return true;
}

bool Pointing(ScenarioDriver& driver, const Words& w, std::string& error)
{
    // The tolerance is 12 degrees; the step's help text names the same figure and must change with
    // it.
    if (!driver.IsPointingAt(w[2], w[3], 12.0f))
        return Fail(error, w[2] + " does not point at " + w[3]);
    return true;
}

bool Scene(ScenarioDriver& driver, const Words& w, std::string& error)
{
    const std::string& scene = driver.Runtime().Scenes().ActiveScene();
    if (scene != w[2])
        return Fail(error, "the scene is \"" + scene + "\", expected \"" + w[2] + "\"");
    return true;
}

// Refuses an amount outside 0 to 1 before the script runs, as no fill could match it. The number
// is dropped, and Fill parses the word again.
bool CheckFill(const Words& w, std::string& error)
{
    double amount = 0.0;
    return ScenarioArguments::Number(w[3], 0.0, 1.0, amount, error);
}

bool Fill(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(w[2]);
    const engine::Image* image = o ? o->GetComponent<engine::Image>() : nullptr;
    const std::optional<double> amount = NumberParser::Real(w[3]);
    if (!image)
        return Fail(error, "no image at " + w[2]);
    if (!amount)
        return Fail(error, "'" + w[3] + "' is not a number");
    // Compared with a tolerance, because the fill is a float and a decimal such as 0.1 has no
    // exact binary form.
    if (!ScenarioStep::IsClose(image->GetFillAmount(), *amount))
        return Fail(error, w[2] + " is filled " + ScenarioStep::Text(image->GetFillAmount()) + ", expected " + w[3]);
    return true;
}

// A slider's own range is not known from the words, so only the wide limit of a million either way
// applies here.
bool CheckSliderValue(const Words& w, std::string& error)
{
    double value = 0.0;
    return ScenarioArguments::Number(w[3], -ScenarioArguments::MaxValue, ScenarioArguments::MaxValue, value, error);
}

bool SliderValue(ScenarioDriver& driver, const Words& w, std::string& error)
{
    engine::SceneObject* o = driver.FindObject(w[2]);
    // A missing object and an object without a slider both end as null and share one message.
    const engine::Slider* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
    const std::optional<double> value = NumberParser::Real(w[3]);
    if (!slider)
        return Fail(error, "no slider at " + w[2]);
    if (!value)
        return Fail(error, "'" + w[3] + "' is not a number");
    if (!ScenarioStep::IsClose(slider->GetValue(), *value))
        return Fail(error, w[2] + " is at " + ScenarioStep::Text(slider->GetValue()) + ", expected " + w[3]);
    return true;
}

// Reads the mode and the level number for both the check and the step. Levels count from 1, and
// whether the level exists is left to Lock, since that takes the game's lists.
bool ReadLock(const Words& w, PlayMode& mode, int& level, std::string& error)
{
    const std::optional<PlayMode> named = PlayModeNamed(w[2]);
    if (!named)
        return Fail(error, "unknown mode '" + w[2] + "' (green, snow or city)");
    mode = *named;
    std::string why;
    if (!ScenarioArguments::Whole(w[3], 1, ScenarioArguments::MaxIndex, level, why))
        return Fail(error, "level: " + why);
    return true;
}

bool CheckLock(const Words& w, std::string& error)
{
    PlayMode mode;
    int level = 0;
    return ReadLock(w, mode, level, error);
}

bool Lock(ScenarioDriver&, const Words& w, std::string& error)
{
    PlayMode mode;
    int level = 0;
    if (!ReadLock(w, mode, level, error))
        return false;
    // The manager is looked up when the step runs and may be absent, for instance before the game
    // has created it.
    game::GameManager* gm = game::GameManager::Instance();
    if (!gm)
        return Fail(error, "no game manager");
    const game::LevelList& list = mode == PlayMode::Green ? gm->GreenLevelsDataList : mode == PlayMode::Snow ? gm->SnowLevelsDataList : gm->CityLevelsDataList;
    // The size is tested before the entry is read. Level 1 is entry 0, so with 20 levels, 20 reads
    // entry 19 and 21 is refused. An empty entry is reported like a level that does not exist.
    if (level > static_cast<int>(list.size()) || !list[static_cast<size_t>(level - 1)])
        return Fail(error, "level " + w[3] + " is not in the catalogue (1 to " + std::to_string(list.size()) + ")");
    const bool isLocked = list[static_cast<size_t>(level - 1)]->IsLocked;
    if (isLocked != (w[1] == "locked"))
        return Fail(error, w[2] + " level " + w[3] + " is " + (isLocked ? "locked" : "unlocked") + ", expected " + w[1]);
    return true;
}

// The network's records, or a failure naming why there are none.
platform::SimulatedAdNetwork* Network(ScenarioDriver& driver, std::string& error)
{
    platform::SimulatedAdNetwork* network = driver.AdNetwork();
    if (!network)
        error = "the game is not on the simulated ad network";
    return network;
}

// Shared by ad-requests and ad-shows, whose count is word 3 in both.
bool CheckCount(const Words& w, std::string& error)
{
    int count = 0;
    return ScenarioArguments::Count(w[3], count, error);
}

// Parses the expected count and compares it exactly, so more than expected fails as well as fewer.
// `what` only opens the message.
bool Count(const std::string& what, int actual, const std::string& expected, std::string& error)
{
    int n = 0;
    if (!ScenarioArguments::Count(expected, n, error))
        return false;
    if (actual != n)
        return Fail(error, what + ": " + std::to_string(actual) + ", expected " + expected);
    return true;
}

bool AdRequests(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = Network(driver, error);
    if (!network)
        return false;
    // Counts every request of that kind in the network's records, not just those since the
    // previous step. A kind the network never saw gives 0, which matches an expected 0.
    int made = 0;
    for (const auto& request : network->Requests())
        made += request.Kind == w[2] ? 1 : 0;
    return Count(w[2] + " ad requests", made, w[3], error);
}

// The expectation covers every request of the kind: the first that breaks it fails the step. With
// "absent" the key must be missing from each; otherwise each must carry it with exactly that
// value.
bool AdExtra(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = Network(driver, error);
    if (!network)
        return false;
    const bool wantAbsent = w[4] == "absent";
    int seen = 0;
    for (const auto& request : network->Requests()) {
        if (request.Kind != w[2])
            continue;
        ++seen;
        const auto& extras = request.Request.Extras();
        const auto found = extras.find(w[3]);
        if (wantAbsent && found != extras.end())
            return Fail(error, "one of the " + w[2] + " requests carried " + w[3] + " = \"" + found->second + "\", expected none");
        if (!wantAbsent && (found == extras.end() || found->second != w[4]))
            return Fail(error, "one of the " + w[2] + " requests carried " + w[3] + (found == extras.end() ? " not at all" : " = \"" + found->second + "\"") + ", expected \"" + w[4] + "\"");
    }
    // Without this, the loop would pass having looked at nothing, and "absent" would hold even if
    // no ad had been requested.
    if (seen == 0)
        return Fail(error, "no " + w[2] + " ad was requested");
    return true;
}

bool AdShows(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = Network(driver, error);
    // A missing network gives false here, with the message already set by Network.
    return network && Count(w[2] + " ads shown", network->ShowCount(w[2]), w[3], error);
}

bool AdShowing(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = Network(driver, error);
    if (!network)
        return false;
    // With no ad playing the word becomes "none", so a script can expect that with the same
    // comparison.
    const std::string showing = network->ShowingAd().value_or("none");
    if (showing != w[2])
        return Fail(error, "the full-screen ad playing is " + showing + ", expected " + w[2]);
    return true;
}

bool CheckBanner(const Words& w, std::string& error)
{
    if (w[3] != "shown" && w[3] != "hidden")
        return Fail(error, "usage: expect banner AD-UNIT shown|hidden");
    return true;
}

bool Banner(ScenarioDriver& driver, const Words& w, std::string& error)
{
    platform::SimulatedAdNetwork* network = Network(driver, error);
    if (!network)
        return false;
    // Later matches overwrite earlier ones, so the last record of the ad unit decides. If a unit
    // has two banners, the first hidden and the second shown, the result is shown.
    std::optional<platform::SimulatedAdNetwork::BannerRecord> latest;
    for (const auto& banner : network->Banners())
        if (banner.AdUnitId == w[2])
            latest = banner;
    if (!latest)
        return Fail(error, "no banner of ad unit " + w[2] + " was made");
    // On the screen: shown by the game and filled by the network.
    const bool isShown = latest->IsVisible && latest->IsLoaded;
    // A banner that the game shows but that has not loaded counts as hidden, and the message says
    // so to tell it from one the game hid.
    if (isShown != (w[3] == "shown"))
        return Fail(error, "banner " + w[2] + " is " + (isShown ? "shown" : latest->IsVisible ? "hidden (shown but not loaded)" : "hidden") + ", expected " + w[3]);
    return true;
}

} // namespace

std::vector<ScenarioStep> ScenarioChecks::Steps()
{
    // In a row, "visible|hidden" as the second word lets either word select the step, and the
    // function reads w[1] to learn which. The numbers are the fewest and most arguments after
    // those two words, so functions may read w[2], and w[3] where the minimum is 2, without
    // testing the size.
    return {
        {"expect", "visible|hidden", "PATH", "the object is shown or hidden", 1, 1, Visibility},
        {"expect", "text", "PATH TEXT", "the label reads exactly TEXT", 2, 2, Text},
        {"expect", "store", "KEY VALUE|absent", "the settings store holds that value, or nothing (in memory)", 1, 2, Store},
        {"expect", "flushed", "KEY VALUE|absent", "the database file, opened afresh read-only, holds that value, or nothing", 2, 2, Flushed},
        {"expect", "log", "LINE [absent]", "the diagnostic log has that line; with absent, it has none", 1, 2, Log, CheckLog},
        {"expect", "pointing", "PATH TARGET", "the object faces the target (within 12 degrees)", 2, 2, Pointing},
        {"expect", "scene", "NAME", "that scene is loaded", 1, 1, Scene},
        {"expect", "fill", "PATH AMOUNT", "the image is filled that much, 0 to 1 (within 0.001)", 2, 2, Fill, CheckFill},
        {"expect", "slider", "PATH VALUE", "the slider is at that value (within 0.001)", 2, 2, SliderValue, CheckSliderValue},
        {"expect", "unlocked|locked", "green|snow|city LEVEL", "the game manager holds the level unlocked or locked", 2, 2, Lock, CheckLock},
        {"expect", "ad-requests", "banner|interstitial|rewarded COUNT", "the game asked the ad network for that many ads of that kind", 2, 2, AdRequests, CheckCount},
        {"expect", "ad-extra", "KIND KEY VALUE|absent", "every ad request of that kind so far carried that extra, or none did", 3, 3, AdExtra},
        {"expect", "ad-shows", "interstitial|rewarded COUNT", "that many full-screen ads of that kind started playing", 2, 2, AdShows, CheckCount},
        {"expect", "ad-showing", "interstitial|rewarded|none", "the full-screen ad playing now", 1, 1, AdShowing},
        {"expect", "banner", "AD-UNIT shown|hidden", "the newest banner of that ad unit is on the screen (shown and filled), or not", 2, 2, Banner, CheckBanner},
    };
}

} // namespace app
