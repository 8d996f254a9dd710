#include "app/scenario/ScenarioDriver.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/Gameplay.h"
#include "game/state/GameManager.h"
#include "platform/SettingsStore.h"
#include "scenes/LevelRoute.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/MobileDrivingControls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace app {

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


ScenarioDriver::ScenarioDriver(engine::Runtime& runtime, double frameSeconds) : runtime_(runtime), frame_(frameSeconds) {}

bool ScenarioDriver::Fail(const std::string& why)
{
    error_ = why;
    return false;
}

engine::SceneObject* ScenarioDriver::Find(const std::string& path) const
{
    return runtime_.FindByPath(path);
}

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
    Frame();
    if (runtime_.Scenes().ActiveScene() != "GamePlay")
        return Fail("the \"GamePlay\" scene did not load");
    // One more frame, so the scene has had its first frame, as a player sees
    // it before pressing anything.
    Frame();
    return true;
}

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
    b->Press();
    return true;
}

bool ScenarioDriver::Release(const std::string& path)
{
    engine::SceneObject* o = Find(path);
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b)
        return Fail("no button at " + path);
    b->Release();
    return true;
}

bool ScenarioDriver::Click(const std::string& path)
{
    if (!Press(path))
        return false;
    return Release(path);
}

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
    if (auto* onScreen = runtime_.FindFirst<vehicle::MobileDrivingControls>()) {
        onScreen->SetExternalInput(controls);
    } else if (auto* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get()) {
        bus->Controls = controls;
    }
}

void ScenarioDriver::Frame()
{
    ApplyControls();
    runtime_.Frame(frame_);
}

bool ScenarioDriver::AdvanceGame(double seconds)
{
    // Game time cannot pass on a frozen clock; a clock that stops during the
    // wait (a level ending, say) ends the wait there.
    if (runtime_.Clock().GetTimeScale() <= 0.0)
        return Fail("the game clock is frozen (time scale 0)");
    const int64_t until = runtime_.Clock().GameTicks() + engine::GameClock::ToTicks(seconds);
    while (runtime_.Clock().GameTicks() < until && runtime_.Clock().GetTimeScale() > 0.0)
        Frame();
    return true;
}

void ScenarioDriver::AdvanceReal(double seconds)
{
    const int64_t until = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(seconds);
    while (runtime_.Clock().RealTicks() < until)
        Frame();
}

bool ScenarioDriver::WaitFor(const std::function<bool()>& condition, double timeoutRealSeconds)
{
    const int64_t until = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(timeoutRealSeconds);
    while (!condition()) {
        if (runtime_.Clock().RealTicks() >= until)
            return false;
        Frame();
    }
    return true;
}

bool ScenarioDriver::DriveRoute(bool toDrop, double timeoutGameSeconds)
{
    auto* route = runtime_.FindFirst<scenes::LevelRoute>();
    if (!route)
        return Fail("the running level has no route");
    return Follow(toDrop ? route->ToDrop : route->ToPickUp, timeoutGameSeconds);
}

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

bool ScenarioDriver::IsPointingAt(const std::string& path, const std::string& targetPath, float degrees) const
{
    engine::SceneObject* o = Find(path);
    engine::SceneObject* t = Find(targetPath);
    if (!o || !t)
        return false;
    engine::Vec3 to = t->GetTransform().Position() - o->GetTransform().Position();
    if (glm::length(to) < 1e-3f)
        return false;
    const float cosine = glm::dot(glm::normalize(to), glm::normalize(o->GetTransform().Forward()));
    return cosine >= std::cos(glm::radians(degrees));
}

bool ScenarioDriver::Follow(std::vector<engine::Vec3> route, double timeoutGameSeconds)
{
    Autopilot pilot;
    pilot.SetRoute(std::move(route));
    const bool isTracing = std::getenv("BUS_TRACE_AUTOPILOT") != nullptr;   // read once, not every frame
    const int64_t until = runtime_.Clock().GameTicks() + engine::GameClock::ToTicks(timeoutGameSeconds);
    const int64_t realLimit = runtime_.Clock().RealTicks() + engine::GameClock::ToTicks(timeoutGameSeconds + 5.0);
    while (runtime_.Clock().GameTicks() < until && runtime_.Clock().RealTicks() < realLimit) {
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
    return Fail("did not reach the end of the route in time (" + std::to_string(static_cast<int>(pilot.RemainingMetres())) + " m left" + where + ")");
}

bool ScenarioDriver::IsVisible(const std::string& path) const
{
    engine::SceneObject* o = Find(path);
    return o && o->IsActiveInHierarchy();
}

std::optional<std::string> ScenarioDriver::LabelText(const std::string& path) const
{
    engine::SceneObject* o = Find(path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    if (!t)
        return std::nullopt;
    return t->GetText();
}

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

// ---- scripts -------------------------------------------------------------------

namespace {

// Splits a line into words; "double quotes" keep spaces, and # starts a comment.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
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

bool Number(const std::string& s, double& v)
{
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

} // namespace

bool ScenarioDriver::RunLine(const std::string& line, std::string& error)
{
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    std::vector<std::string> w = Words(line);
    if (w.empty())
        return true;
    const std::string& verb = w[0];
    double a = 0.0;
    auto timeoutOf = [&](size_t at, double fallback) {
        double t = fallback;
        if (w.size() > at + 1 && w[at] == "timeout")
            Number(w[at + 1], t);
        return t;
    };

    if (verb == "start") {
        if (w.size() != 4)
            return fail("usage: start green|snow|city LEVEL BUS");
        const std::optional<PlayMode> mode = PlayModeNamed(w[1]);
        if (!mode)
            return fail("unknown mode '" + w[1] + "' (green, snow or city)");
        double level, bus;
        if (!Number(w[2], level) || !Number(w[3], bus))
            return fail("level and bus must be numbers");
        if (!StartLevel(*mode, static_cast<int>(level), static_cast<int>(bus)))
            return fail(error_);
        return true;
    }
    if (verb == "press" || verb == "release" || verb == "click") {
        if (w.size() != 2)
            return fail("usage: " + verb + " PATH");
        bool ok = verb == "press" ? Press(w[1]) : verb == "release" ? Release(w[1]) : Click(w[1]);
        if (!ok)
            return fail(error_);
        Frame();
        return true;
    }
    if (verb == "hold") {
        float gas = 0, brake = 0, steer = 0;
        double duration = -1;
        for (size_t i = 1; i + 1 < w.size(); i += 2) {
            double v;
            if (!Number(w[i + 1], v))
                return fail("'" + w[i + 1] + "' is not a number");
            if (w[i] == "gas") gas = static_cast<float>(v);
            else if (w[i] == "brake") brake = static_cast<float>(v);
            else if (w[i] == "steer") steer = static_cast<float>(v);
            else if (w[i] == "for") duration = v;
            else return fail("unknown control '" + w[i] + "' (gas, brake, steer, for)");
        }
        if (w.size() % 2 == 0)
            return fail("usage: hold [gas G] [brake B] [steer S] [for SECONDS]");
        HoldControls(gas, brake, steer);
        if (duration >= 0) {
            bool ok = AdvanceGame(duration);
            ReleaseControls();
            if (!ok)
                return fail(error_);
        }
        return true;
    }
    if (verb == "release-controls") {
        ReleaseControls();
        return true;
    }
    if (verb == "wait-game" || verb == "wait-real") {
        if (w.size() != 2 || !Number(w[1], a) || a < 0)
            return fail("usage: " + verb + " SECONDS");
        if (verb == "wait-real") {
            AdvanceReal(a);
            return true;
        }
        if (!AdvanceGame(a))
            return fail(error_);
        return true;
    }
    if (verb == "drive" && w.size() >= 3 && w[1] == "via") {
        // drive via X Z [X Z ...] [timeout S]: through ground points from where the bus is.
        vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(runtime_).ActivePlayerVehicle.Get();
        if (!bus)
            return fail("no bus is being driven");
        std::vector<engine::Vec3> route{bus->GetTransform().Position()};
        size_t i = 2;
        for (; i + 1 < w.size() && w[i] != "timeout"; i += 2) {
            double x, z;
            if (!Number(w[i], x) || !Number(w[i + 1], z))
                return fail("usage: drive via X Z [X Z ...] [timeout SECONDS]");
            route.push_back(engine::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
        }
        if (route.size() < 2)
            return fail("usage: drive via X Z [X Z ...] [timeout SECONDS]");
        if (!Follow(std::move(route), timeoutOf(i, 120.0)))
            return fail(error_);
        return true;
    }
    if (verb == "drive" && w.size() >= 3 && w[1] == "toward") {
        if (!DriveToward(w[2], timeoutOf(3, 120.0)))
            return fail(error_);
        return true;
    }
    if (verb == "drive") {
        if (w.size() < 2 || (w[1] != "pickup" && w[1] != "drop"))
            return fail("usage: drive pickup|drop|toward PATH [timeout SECONDS]");
        if (!DriveRoute(w[1] == "drop", timeoutOf(2, 300.0)))
            return fail(error_);
        return true;
    }
    if (verb == "wait-until") {
        if (w.size() < 3 || (w[1] != "visible" && w[1] != "hidden"))
            return fail("usage: wait-until visible|hidden PATH [timeout SECONDS]");
        bool wantVisible = w[1] == "visible";
        std::string path = w[2];
        if (!WaitFor([&] { return IsVisible(path) == wantVisible; }, timeoutOf(3, 60.0)))
            return fail(path + " did not become " + w[1]);
        return true;
    }
    if (verb == "expect") {
        if (w.size() < 2)
            return fail("usage: expect visible|hidden|text|store|log|scene ...");
        const std::string& what = w[1];
        if ((what == "visible" || what == "hidden") && w.size() == 3) {
            bool visible = IsVisible(w[2]);
            if (visible != (what == "visible"))
                return fail(w[2] + " is " + (visible ? "visible" : "hidden") + ", expected " + what);
            return true;
        }
        if (what == "text" && w.size() == 4) {
            auto text = LabelText(w[2]);
            if (!text)
                return fail("no label at " + w[2]);
            if (*text != w[3])
                return fail(w[2] + " reads \"" + *text + "\", expected \"" + w[3] + "\"");
            return true;
        }
        if (what == "store" && (w.size() == 4 || w.size() == 3)) {
            if (w.size() == 3 || w[3] == "absent") {
                if (StoredInt(w[2]) || StoredString(w[2]))
                    return fail("stored key " + w[2] + " is present, expected absent");
                return true;
            }
            auto* store = runtime_.Service<platform::SettingsStore>();
            if (!store || !store->HasKey(w[2]))
                return fail("stored key " + w[2] + " is absent, expected " + w[3]);
            double n;
            if (Number(w[3], n)) {
                int v = store->GetInt(w[2], 0);
                if (v != static_cast<int>(n) || std::to_string(v) != w[3]) {
                    if (store->GetString(w[2]) != w[3])
                        return fail("stored key " + w[2] + " holds " + std::to_string(v) + ", expected " + w[3]);
                }
                return true;
            }
            if (store->GetString(w[2]) != w[3])
                return fail("stored key " + w[2] + " holds \"" + store->GetString(w[2]) + "\", expected \"" + w[3] + "\"");
            return true;
        }
        if (what == "log" && w.size() == 3) {
            if (!LogContains(w[2]))
                return fail("the log has no line \"" + w[2] + "\"");
            return true;
        }
        if (what == "pointing" && w.size() == 4) {
            if (!IsPointingAt(w[2], w[3], 12.0f))
                return fail(w[2] + " does not point at " + w[3]);
            return true;
        }
        if (what == "scene" && w.size() == 3) {
            if (runtime_.Scenes().ActiveScene() != w[2])
                return fail("the scene is \"" + runtime_.Scenes().ActiveScene() + "\", expected \"" + w[2] + "\"");
            return true;
        }
        return fail("usage: expect visible PATH | hidden PATH | text PATH TEXT | store KEY VALUE | log LINE | pointing PATH TARGET | scene NAME");
    }
    if (verb == "screenshot") {
        if (w.size() != 2)
            return fail("usage: screenshot FILE");
        if (!screenshot_)
            return fail("screenshots need a window (run without --headless)");
        if (!screenshot_(w[1]))
            return fail("could not write " + w[1]);
        return true;
    }
    return fail("unknown step '" + verb + "'");
}

int ScenarioDriver::RunScriptFile(const std::string& path, std::ostream& err)
{
    std::ifstream script(path);
    if (!script) {
        err << "bus-sim: cannot read the script " << path << "\n";
        return 2;
    }
    return RunScript(script, path, err);
}

int ScenarioDriver::RunScript(std::istream& script, const std::string& name, std::ostream& err)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string error;
        if (!RunLine(line, error)) {
            err << name << ":" << number << ": " << line << "\n" << name << ":" << number << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace app
