#pragma once
#include "app/scenario/Autopilot.h"
#include "engine/Runtime.h"
#include "engine/WeakRef.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SimulatedAdNetwork;
}

namespace vehicle {
class MobileDrivingControls;
}

namespace app {

enum class PlayMode { Green, Snow, City };

// "green", "snow" or "city"; nothing for any other name.
std::optional<PlayMode> PlayModeNamed(const std::string& name);

// Drives the game headless the way a player would: starts a level as the
// menu would set it up, presses buttons by their object path, holds the
// driving controls, lets time pass and checks what the player would see.
// Also runs script files of such steps (see README, "Scenario scripts");
// the steps are a table, in ScenarioSteps.
class ScenarioDriver {
public:
    explicit ScenarioDriver(engine::Runtime& runtime, double frameSeconds = 1.0 / 60.0);

    // Sets the mode flags, that mode's selected level and the selected bus on
    // the game manager, as the menu does, and loads "GamePlay".
    bool StartLevel(PlayMode mode, int level, int bus);

    bool Press(const std::string& path);
    bool Release(const std::string& path);
    bool Click(const std::string& path);
    // Moves the slider at the path to the value as a finger's drag would:
    // only a shown, interactable slider, and its handlers hear of it.
    bool Slide(const std::string& path, float value);

    // Held from now on, every frame, until changed.
    void HoldControls(float gas, float brake, float steer);
    void ReleaseControls() { HoldControls(0.0f, 0.0f, 0.0f); }

    // Runs frames until that much game time has passed; false if the game
    // clock is frozen for longer than the same span of real time.
    // Both refuse a span that is not 0 to a day (ScenarioArguments::MaxSeconds).
    bool AdvanceGame(double seconds);
    bool AdvanceReal(double seconds);
    void Frame();
    // Runs frames until the condition holds (checked after each frame).
    bool WaitFor(const std::function<bool()>& condition, double timeoutRealSeconds);
    // Follows the running level's route to the pick-up or the drop point and
    // stops on its end; then keeps the brake held.
    bool DriveRoute(bool toDrop, double timeoutGameSeconds);
    // Drives straight at an object of the scene (a water volume, say).
    bool DriveToward(const std::string& path, double timeoutGameSeconds);
    // Drives from where the bus is through these points in turn.
    bool DriveVia(std::vector<engine::Vec3> points, double timeoutGameSeconds);
    // True when the object's forward points at the target within the angle.
    bool IsPointingAt(const std::string& path, const std::string& targetPath, float degrees) const;

    bool IsVisible(const std::string& path) const;
    std::optional<std::string> LabelText(const std::string& path) const;
    std::optional<int> StoredInt(const std::string& key) const;
    std::optional<std::string> StoredString(const std::string& key) const;
    bool LogContains(const std::string& line) const;
    engine::SceneObject* FindObject(const std::string& path) const;
    // The simulated ad network the game talks to; null with any other network.
    platform::SimulatedAdNetwork* AdNetwork() const;

    void SetScreenshotHandler(std::function<bool(const std::string& file)> handler) { screenshot_ = std::move(handler); }
    bool TakeScreenshot(const std::string& file);

    // One script step; false with the reason in `error`.
    bool RunLine(const std::string& line, std::string& error);
    // Every step with its usage and meaning, one a line (for --help).
    static std::string StepUsage();
    // A whole script: 0 when every step held, 1 with the failing line on
    // `err`; 2 when the script cannot be read (too large, say) or a line is
    // malformed, told before any step runs.
    int RunScript(std::istream& script, const std::string& name, std::ostream& err);
    // The same for a script file (a folder or a missing file: 2).
    int RunScriptFile(const std::string& path, std::ostream& err);

    const std::string& LastError() const { return error_; }
    engine::Runtime& Runtime() { return runtime_; }

private:
    bool Fail(const std::string& why);
    bool CheckSpan(double seconds);
    int RunScriptText(const std::string& text, const std::string& name, std::ostream& err);
    bool Follow(std::vector<engine::Vec3> route, double timeoutGameSeconds);
    engine::SceneObject* Find(const std::string& path) const { return FindObject(path); }
    void ApplyControls();

    engine::Runtime& runtime_;
    double frame_;
    float gas_ = 0.0f;
    float brake_ = 0.0f;
    float steer_ = 0.0f;
    bool holding_ = false;
    // The on-screen controls found last, shown or hidden; looked up again
    // only once they are gone.
    engine::WeakRef<vehicle::MobileDrivingControls> onScreen_;
    std::string error_;
    std::function<bool(const std::string&)> screenshot_;
};

} // namespace app
