/*
 * Plays the game from code: it finds scene objects by path, acts on them and runs frames until a
 * time or a condition is reached. Time passes through Frame, which hands on the held controls and
 * then steps the runtime; the waits and the route following are loops around it. DriveRoute,
 * DriveToward and DriveVia each build a list of points for Follow, which asks an Autopilot for
 * gas, brake and steering before each frame. Actions report trouble by returning false with the
 * reason in error_. Scripts are read whole, split into lines, checked, and only then run step by
 * step.
 */
#include "app/scenario/ScenarioDriver.h"

#include "app/scenario/ScenarioArguments.h"
#include "app/scenario/ScenarioScript.h"
#include "app/scenario/ScenarioSteps.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/Gameplay.h"
#include "game/state/GameManager.h"
#include "platform/SettingsStore.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "scenes/LevelRoute.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/MobileDrivingControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>

namespace app {

// The match is exact and case-sensitive: "Green" gives nothing, so a caller has to handle the
// empty result before using the mode.
std::optional<PlayMode> PlayModeNamed(const std::string& name)
{
    if (name == "green")
        return PlayMode::Green;
    if (name == "snow")
        return PlayMode::Snow;
    if (name == "city")
        return PlayMode::City;
    return std::nullopt;
}


// The runtime is kept by reference and must outlive the driver. frame_ is the step given to the
// runtime on each Frame: at the default 1/60 s and a time scale of 1, a one-second wait takes
// about 60 frames.
ScenarioDriver::ScenarioDriver(engine::Runtime& runtime, double frameSeconds) : runtime_(runtime), frame_(frameSeconds) {}

// Returns false in every case, so a caller can store the reason and leave in one statement. A
// later success does not clear error_, so LastError is only meaningful right after a call that
// failed through here.
bool ScenarioDriver::Fail(const std::string& why)
{
    error_ = why;
    return false;
}

engine::SceneObject* ScenarioDriver::FindObject(const std::string& path) const
{
    return runtime_.FindByPath(path);
}

// A service of another type, or none, comes out of the cast as null, so callers must test the
// result before using it.
platform::SimulatedAdNetwork* ScenarioDriver::AdNetwork() const
{
    return dynamic_cast<platform::SimulatedAdNetwork*>(runtime_.Service<platform::AdSdk>());
}

// Bus and level count from 1, so level 3 is list[2]. Both are checked before the flags and
// selections are written, so a number outside the catalogue leaves the manager's choice as it was.
// Exactly one mode flag ends up true. All of this is set before the load, so that it is in place
// when the scene starts.
bool ScenarioDriver::StartLevel(PlayMode mode, int level, int bus)
{
    game::GameManager* gm = game::GameManager::Instance();
    if (!gm)
        return Fail("no game manager: load the \"Loading\" scene first");
    if (gm->BusesDataList.empty())
        Frame();   // the manager builds its catalogue before its first frame
    if (bus < 1 || bus > static_cast<int>(gm->BusesDataList.size()))
        return Fail("bus " + std::to_string(bus) + " is not in the catalogue (1 to " + std::to_string(gm->BusesDataList.size()) + ")");
    game::LevelList& list = mode == PlayMode::Green ? gm->GreenLevelsDataList : mode == PlayMode::Snow ? gm->SnowLevelsDataList : gm->CityLevelsDataList;
    if (level < 1 || level > static_cast<int>(list.size()))
        return Fail("level " + std::to_string(level) + " is not in the catalogue (1 to " + std::to_string(list.size()) + ")");
    gm->IsGreenMode = mode == PlayMode::Green;
    gm->IsSnowMode = mode == PlayMode::Snow;
    gm->IsCityMode = mode == PlayMode::City;
    (mode == PlayMode::Green ? gm->SelectedGreenLevel : mode == PlayMode::Snow ? gm->SelectedSnowLevel : gm->SelectedCityLevel) = list[static_cast<size_t>(level - 1)];
    gm->SelectedBus = gm->BusesDataList[static_cast<size_t>(bus - 1)];
    if (!runtime_.Scenes().IsRegistered("GamePlay"))
        return Fail("the \"GamePlay\" scene is not registered");
    runtime_.Scenes().Load("GamePlay");
    // The load gets one frame to take effect; only then does the test of the active scene tell
    // whether it worked.
    Frame();
    if (runtime_.Scenes().ActiveScene() != "GamePlay")
        return Fail("the \"GamePlay\" scene did not load");
    // One more frame, so the scene has had its first frame, as a player sees
    // it before pressing anything.
    Frame();
    return true;
}

// Each check has its own message, so a failed script tells a missing button from a hidden, blocked
// or switched-off one. A non-null b implies that o was found, which is why o is used without a
// test of its own further down.
bool ScenarioDriver::Press(const std::string& path)
{
    engine::SceneObject* o = Find(path);
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b)
        return Fail("no button at " + path);
    if (!o->IsActiveInHierarchy())
        return Fail("button " + path + " is hidden");
    if (!b->IsInteractable())
        return Fail("button " + path + " is not interactable");
    // Switched off (a cross-promotion icon before its ad arrives): a finger
    // would go through it, so a script may not press it either.
    if (!b->IsEnabled())
        return Fail("button " + path + " is switched off");
    b->Press();
    return true;
}

// Asks only that the button exists. Unlike Press it does not test whether the button is shown or
// usable, so one that became hidden or disabled while held can still be let go.
bool ScenarioDriver::Release(const std::string& path)
{
    engine::SceneObject* o = Find(path);
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b)
        return Fail("no button at " + path);
    b->Release();
    return true;
}

// No frame runs between press and release. A refused press ends the click there, with the reason
// from Press kept in error_.
bool ScenarioDriver::Click(const std::string& path)
{
    if (!Press(path))
        return false;
    return Release(path);
}

bool ScenarioDriver::Slide(const std::string& path, float value)
{
    engine::SceneObject* o = Find(path);
    engine::Slider* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
    if (!slider)
        return Fail("no slider at " + path);
    if (!o->IsActiveInHierarchy())
        return Fail("slider " + path + " is hidden");
    if (!slider->CanBeDragged())
        return Fail("slider " + path + " is not interactable");
    // Where a finger lets go for that value, along the slider's direction;
    // a slider with no place on the screen takes the value itself.
    const auto* place = o->GetComponent<engine::RectTransform>();
    const engine::Rect r = place ? place->ScreenRect() : engine::Rect{};
    // An empty rectangle gives no point to aim at, and equal ends would make the division below
    // divide by zero.
    if (r.Width <= 0.0f || r.Height <= 0.0f || slider->Max == slider->Min) {
        slider->SetValue(value);
        return true;
    }
    // The value becomes a share of the range, and one outside the range lands on the nearer end.
    // With Min 0 and Max 10, a value of 2.5 gives t = 0.25 and a value of 12 gives 1.
    const float t = std::clamp((value - slider->Min) / (slider->Max - slider->Min), 0.0f, 1.0f);
    // Starts at the middle of the rectangle, and the switch moves only the axis the slider runs
    // along. For X = 100, Width = 200 and t = 0.25, left to right aims at x = 150 and right to
    // left at x = 250. r.Y is the top edge, so bottom to top has to count t from the other end.
    engine::Vec2 at{r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f};
    switch (slider->Direction) {
    case engine::SliderDirection::LeftToRight: at.x = r.X + t * r.Width; break;
    case engine::SliderDirection::RightToLeft: at.x = r.X + (1.0f - t) * r.Width; break;
    case engine::SliderDirection::BottomToTop: at.y = r.Y + (1.0f - t) * r.Height; break;
    case engine::SliderDirection::TopToBottom: at.y = r.Y + t * r.Height; break;
    }
    slider->SetFromPointer(at);
    return true;
}

// Only stores the values; they reach the bus on the next Frame. Nothing sets holding_ back to
// false, so after the first call even ReleaseControls keeps sending zeros every frame, while
// before it ApplyControls leaves the bus's controls alone.
void ScenarioDriver::HoldControls(float gas, float brake, float steer)
{
    gas_ = gas;
    brake_ = brake;
    steer_ = steer;
    holding_ = true;
}

void ScenarioDriver::ApplyControls()
{
    if (!holding_)
        return;
    vehicle::DrivingControls controls;
    controls.Gas = gas_;
    controls.Brake = brake_;
    controls.Steer = steer_;
    // The same way keyboard and gamepad reach the bus; without on-screen
    // controls in the scene, straight into the bus's controls value.
    // A play screen has one set of them, hidden or shown: it is looked up,
    // hidden ones too, only when the one found last is gone. (Headless the
    // play screen's controls are hidden, and a search for a shown one went
    // through the whole scene every frame.)
    vehicle::MobileDrivingControls* onScreen = onScreen_.Get();
    // An object waiting to be destroyed may still be reachable through the weak reference, so it
    // counts as gone here and is skipped among the roots too. This matters around a scene change,
    // when old and new controls could both be found.
    if (!onScreen || onScreen->Owner().IsPendingDestroy()) {
        onScreen = nullptr;
        for (engine::SceneObject* root : runtime_.Roots())
            if (!root->IsPendingDestroy() && (onScreen = root->GetComponentInChildren<vehicle::MobileDrivingControls>(true)))
                break;
        onScreen_ = engine::WeakRef<vehicle::MobileDrivingControls>::From(onScreen);
    }
    // Hidden controls stay remembered in onScreen_ but are not given the input; clearing only the
    // local pointer sends it straight to the bus below.
    if (onScreen && !onScreen->Owner().IsActiveInHierarchy())
        onScreen = nullptr;
    if (onScreen) {
        onScreen->SetExternalInput(controls);
    } else if (auto* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get()) {
        bus->Controls = controls;
    }
}

// The controls go in before the runtime steps, so this very frame already acts on them. Time
// should be advanced through here: calling the runtime directly would skip the held input.
void ScenarioDriver::Frame()
{
    ApplyControls();
    runtime_.Frame(frame_);
}

// Guards every wait and drive before its seconds are turned into ticks. Both ends are allowed. The
// finite test is needed on its own because a NaN compares false with both limits and would pass
// them.
bool ScenarioDriver::CheckSpan(double seconds)
{
    // Ticks are a rounded integer: a span past a day (or not finite) would
    // overflow it, or run frames for ever.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > ScenarioArguments::MaxSeconds)
        return Fail("a wait of " + ScenarioStep::Text(seconds) + " s is out of range (0 to " + ScenarioStep::Text(ScenarioArguments::MaxSeconds) + ")");
    return true;
}

bool ScenarioDriver::AdvanceGame(double seconds)
{
    if (!CheckSpan(seconds))
        return false;
    // Game time cannot pass on a frozen clock; a clock that stops during the
    // wait (a level ending, say) ends the wait there.
    if (runtime_.Clock().GetTimeScale() <= 0.0)
        return Fail("the game clock is frozen (time scale 0)");
    // The end is a fixed tick count and frames are not split, so the wait may run over by part of
    // a frame. If the clock stops on the way the result is still true, so true does not prove that
    // the full span passed. A span of 0 runs no frame.
    const int64_t until = runtime_.Clock().GameTicks() + engine::GameClock::ToTicks(seconds);
    while (runtime_.Clock().GameTicks() < until && runtime_.Clock().GetTimeScale() > 0.0)
        Frame();
    return true;
}

// Counts real ticks and does not look at the time scale, so this is the wait to use while the game
// clock is frozen, where AdvanceGame refuses.
bool ScenarioDriver::AdvanceReal(double seconds)
{
    if (!CheckSpan(seconds))
        return false;
    const int64_t until = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(seconds);
    while (runtime_.Clock().RealTicks() < until)
        Frame();
    return true;
}

// The condition is tested before the first frame, so one that already holds costs no time, and a
// timeout of 0 tests it exactly once. It is also tested after the last frame, before the deadline
// is. Running out of time returns false without setting error_, so the caller has to word that
// reason itself.
bool ScenarioDriver::WaitFor(const std::function<bool()>& condition, double timeoutRealSeconds)
{
    if (!CheckSpan(timeoutRealSeconds))
        return false;
    const int64_t until = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(timeoutRealSeconds);
    while (!condition()) {
        if (runtime_.Clock().RealTicks() >= until)
            return false;
        Frame();
    }
    return true;
}

// Follow takes its points by value, so the level's own route is not changed by the drive.
bool ScenarioDriver::DriveRoute(bool toDrop, double timeoutGameSeconds)
{
    auto* route = runtime_.FindFirst<scenes::LevelRoute>();
    if (!route)
        return Fail("the running level has no route");
    return Follow(toDrop ? route->ToDrop : route->ToPickUp, timeoutGameSeconds);
}

// The target's position is read once, at the start: the bus heads for where the object was then,
// in a straight line, even if the object moves.
bool ScenarioDriver::DriveToward(const std::string& path, double timeoutGameSeconds)
{
    engine::SceneObject* target = Find(path);
    if (!target)
        return Fail("nothing at " + path);
    vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get();
    if (!bus)
        return Fail("no bus is being driven");
    std::vector<engine::Vec3> route{bus->GetTransform().Position(), target->GetTransform().Position()};
    return Follow(std::move(route), timeoutGameSeconds);
}

// The bus's present position becomes the first point, so the route has a leg leading to the first
// point given.
bool ScenarioDriver::DriveVia(std::vector<engine::Vec3> points, double timeoutGameSeconds)
{
    vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get();
    if (!bus)
        return Fail("no bus is being driven");
    points.insert(points.begin(), bus->GetTransform().Position());
    return Follow(std::move(points), timeoutGameSeconds);
}

bool ScenarioDriver::IsPointingAt(const std::string& path, const std::string& targetPath, float degrees) const
{
    engine::SceneObject* o = Find(path);
    engine::SceneObject* t = Find(targetPath);
    if (!o || !t)
        return false;
    engine::Vec3 to = t->GetTransform().Position() - o->GetTransform().Position();
    // Normalizing a vector of almost no length would give a meaningless direction, so two objects
    // in the same place count as not pointing.
    if (glm::length(to) < 1e-3f)
        return false;
    // Compares cosines instead of angles: the smaller the angle, the larger the cosine. For 10
    // degrees the limit is about 0.985, so a target 5 degrees off (0.996) passes and one 20
    // degrees off (0.940) does not.
    const float cosine = glm::dot(glm::normalize(to), glm::normalize(o->GetTransform().Forward()));
    return cosine >= std::cos(glm::radians(degrees));
}

// Steers the bus along the points until the pilot reports arrival, the level ends or time runs
// out. The brake is left held after each of these, and stays so until other controls are set.
bool ScenarioDriver::Follow(std::vector<engine::Vec3> route, double timeoutGameSeconds)
{
    if (!CheckSpan(timeoutGameSeconds))
        return false;
    Autopilot pilot;
    pilot.SetRoute(std::move(route));
    const bool isTracing = std::getenv("BUS_TRACE_AUTOPILOT") != nullptr;   // read once, not every frame
    const int64_t until = runtime_.Clock().GameTicks() + engine::GameClock::ToTicks(timeoutGameSeconds);
    // A second limit in real time ends the loop when game time slows or stands still, which would
    // otherwise never reach the first one. A timeout of 60 s allows 65 s of real time.
    const int64_t realLimit = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(timeoutGameSeconds + 5.0);
    while (runtime_.Clock().GameTicks() < until && runtime_.Clock().RealTicks() < realLimit) {
        // Fetched anew on each pass, since the bus may change or vanish while frames run.
        vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get();
        if (!bus)
            return Fail("no bus is being driven");
        const engine::Transform& t = bus->GetTransform();
        Autopilot::Output out = pilot.Drive(t.Position(), t.Forward(), bus->SpeedKmh());
        if (isTracing && runtime_.FrameIndex() % 30 == 0)
            std::fprintf(stderr, "trace pos %.1f %.1f fwd %.2f %.2f v %.1f gas %.2f brake %.2f steer %.2f left %.1f\n", t.Position().x, t.Position().z, t.Forward().x, t.Forward().z, bus->SpeedKmh(), out.Gas, out.Brake, out.Steer, pilot.RemainingMetres());
        HoldControls(out.Gas, out.Brake, out.Steer);
        // Arrived, or the level ended on the way (the stop can fill as the bus rolls in).
        game::GameManager* gm = game::GameManager::Instance();
        // The end of the level counts as success too, so a script that cares about the outcome has
        // to check for it separately.
        if (out.IsArrived || (gm && gm->IsGameEnded)) {
            HoldControls(0.0f, 1.0f, 0.0f);
            return true;
        }
        Frame();
    }
    HoldControls(0.0f, 1.0f, 0.0f);
    std::string where;
    if (vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get()) {
        const engine::Vec3 p = bus->GetTransform().Position();
        char text[160];
        std::snprintf(text, sizeof text, "; the bus is at (%.1f, %.1f, %.1f) doing %.1f km/h", p.x, p.y, p.z, bus->SpeedKmh());
        where = text;
    }
    // Printed, not cast to an int: a route that went wrong may leave no finite distance.
    char left[48];
    std::snprintf(left, sizeof left, "%.0f m left", pilot.RemainingMetres());
    return Fail(std::string("did not reach the end of the route in time (") + left + where + ")");
}

// A path that leads to nothing gives the same false as a hidden object.
bool ScenarioDriver::IsVisible(const std::string& path) const
{
    engine::SceneObject* o = Find(path);
    return o && o->IsActiveInHierarchy();
}

// The text of a hidden label is returned as well; a check on what the player sees also needs
// IsVisible.
std::optional<std::string> ScenarioDriver::LabelText(const std::string& path) const
{
    engine::SceneObject* o = Find(path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    if (!t)
        return std::nullopt;
    return t->GetText();
}

// Asking HasKey first keeps a key that was never stored apart from one that holds 0.
std::optional<int> ScenarioDriver::StoredInt(const std::string& key) const
{
    auto* store = runtime_.Service<platform::SettingsStore>();
    if (!store || !store->HasKey(key))
        return std::nullopt;
    return store->GetInt(key, 0);
}

std::optional<std::string> ScenarioDriver::StoredString(const std::string& key) const
{
    auto* store = runtime_.Service<platform::SettingsStore>();
    if (!store || !store->HasKey(key))
        return std::nullopt;
    return store->GetString(key);
}

bool ScenarioDriver::LogContains(const std::string& line) const
{
    return runtime_.Log().Contains(line);
}

// Without a handler the function object is empty, and calling it would throw, so that case is
// refused first.
bool ScenarioDriver::TakeScreenshot(const std::string& file)
{
    if (!screenshot_)
        return Fail("screenshots need a window (run without --headless)");
    if (!screenshot_(file))
        return Fail("could not write " + file);
    return true;
}

// ---- scripts -------------------------------------------------------------------

bool ScenarioDriver::RunLine(const std::string& line, std::string& error)
{
    return ScenarioSteps::RunLine(*this, line, error);
}

std::string ScenarioDriver::StepUsage()
{
    return ScenarioSteps::Usage();
}

// A script that cannot be read gives 2, the same result as a malformed one, so 1 is left to mean
// that a step did not hold.
int ScenarioDriver::RunScriptFile(const std::string& path, std::ostream& err)
{
    std::string text, error;
    if (!ScenarioScript::ReadFile(path, text, error)) {
        err << "bus-sim: cannot read the script " << path << ": " << error << "\n";
        return 2;
    }
    return RunScriptText(text, path, err);
}

int ScenarioDriver::RunScript(std::istream& script, const std::string& name, std::ostream& err)
{
    std::string text, error;
    if (!ScenarioScript::Read(script, text, error)) {
        err << "bus-sim: cannot read the script " << name << ": " << error << "\n";
        return 2;
    }
    return RunScriptText(text, name, err);
}

int ScenarioDriver::RunScriptText(const std::string& text, const std::string& name, std::ostream& err)
{
    // "file:line: step" and "file:line: why", the step cut short when it is
    // long or holds what a terminal should not be sent.
    auto tell = [&](size_t number, const std::string& line, const std::string& why) {
        // At most 120 characters are echoed, followed by dots if more were cut; control characters
        // other than a tab become question marks.
        std::string shown;
        for (char c : line.substr(0, 120))
            shown += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? '?' : c;
        if (line.size() > 120)
            shown += "...";
        err << name << ":" << number << ": " << shown << "\n" << name << ":" << number << ": " << why << "\n";
    };
    std::vector<std::string> lines;
    std::string error;
    if (!ScenarioScript::SplitLines(text, lines, error)) {
        // SplitLines adds the offending line before it refuses it, so the list is not empty here,
        // its last entry is the line to show and its size is that line's number counted from 1.
        tell(lines.size(), lines.back(), error);
        return 2;
    }
    // Every line is read before the first one runs: a malformed step is the
    // script's mistake (2), told before minutes of driving, not a step that
    // did not hold (1).
    for (size_t i = 0; i < lines.size(); ++i) {
        ScenarioStep::Words words;
        if (!ScenarioSteps::Check(lines[i], words, error)) {
            tell(i + 1, lines[i], error);
            return 2;
        }
    }
    // Stops at the first step that fails, since later steps build on the state that earlier ones
    // left.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!RunLine(lines[i], error)) {
            tell(i + 1, lines[i], error);
            return 1;
        }
    }
    return 0;
}

} // namespace app
