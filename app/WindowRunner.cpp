#include "app/WindowRunner.h"

#include "app/GameServices.h"
#include "app/ResidentMemory.h"
#include "app/ResidentMemoryKeeper.h"
#include "app/SceneCatalog.h"
#include "app/scenario/FrameBenchSteps.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "frontend/GameWindow.h"
#include "frontend/InputBindings.h"
#include "frontend/SdlDevice.h"
#include "frontend/SimulatedBannerView.h"
#include "frontend/ViewScaleMemory.h"
#include "game/state/GameManager.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "scenes/SimulatedAdScreen.h"

#include <iostream>
#include <ostream>

namespace app {

namespace {

constexpr const char* kPlay = "PlayCanvas/PlayPanel/";

// The keyboard and gamepad reach the game through the same buttons a finger
// presses; the list is in the README.
void BindKeys(frontend::InputBindings& keys, engine::Runtime& rt)
{
    keys.UseDefaultDrivingKeys();
    const std::string play = kPlay;
    // Button under the play panel, its key, its gamepad button (empty: none).
    struct ButtonKeys {
        const char* Button;
        const char* Key;
        const char* Pad;
    };
    static const ButtonKeys kButtons[] = {
        {"EngineButton", "I", "x"},         {"OpenDoorButton", "F", "a"},         {"HeadlightButton", "L", "back"},
        {"CameraButton", "C", "y"},         {"HornButton", "H", "b"},             {"ControlButton", "M", ""},
        {"LeftIndicatorButton", "Q", "leftshoulder"}, {"RightIndicatorButton", "E", "rightshoulder"}, {"HazardButton", "X", ""},
        {"BackToRoadButton", "R", "leftstick"},
    };
    for (const ButtonKeys& b : kButtons) {
        keys.BindKey(b.Key, play + b.Button);
        if (*b.Pad)
            keys.BindGamepadButton(b.Pad, play + b.Button);
    }
    auto gear = [&rt](float value) {
        return [&rt, value] {
            engine::SceneObject* lever = rt.FindByPath("PlayCanvas/PlayPanel/Gear/GearLever");
            auto* slider = lever ? lever->GetComponent<engine::Slider>() : nullptr;
            if (slider && lever->IsActiveInHierarchy())
                slider->SetValue(value);
        };
    };
    keys.BindKeyAction("1", gear(0.0f));
    keys.BindKeyAction("2", gear(0.5f));
    keys.BindKeyAction("3", gear(1.0f));
    // Pause and the panels' main buttons: whatever the screen offers.
    auto clickFirstShown = [&rt](std::vector<std::string> paths) {
        return [&rt, paths] {
            for (const std::string& path : paths) {
                engine::SceneObject* o = rt.FindByPath(path);
                auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
                if (button && o->IsActiveInHierarchy() && button->CanBePressed()) {
                    button->Click();
                    return;
                }
            }
        };
    };
    auto pause = clickFirstShown({"PlayCanvas/PausePanel/Card/ResumeButton", play + "PauseButton"});
    keys.BindKeyAction("Escape", pause);
    keys.BindKeyAction("P", pause);
    const std::vector<std::string> resultButtons{"PlayCanvas/LevelCompletePanel/Card/NextLevelButton", "PlayCanvas/LevelFailPanel/Card/ReplayButton",
                                                 "PlayCanvas/TimeUpPanel/Card/ReplayButton"};
    std::vector<std::string> mainButtons = resultButtons;
    mainButtons.push_back("PlayCanvas/PausePanel/Card/ResumeButton");
    keys.BindKeyAction("Return", clickFirstShown(mainButtons));
    keys.BindKeyAction("Backspace", clickFirstShown({"PlayCanvas/LevelCompletePanel/Card/ReplayButton", "PlayCanvas/PausePanel/Card/ReplayButton"}));
    // The cross-promotion icon on the pause card, once its ad has arrived.
    keys.BindKey("O", "PlayCanvas/PausePanel/Card/CPIconAd");

    keys.BindGamepadAction("dpup", gear(0.0f));
    keys.BindGamepadAction("dpleft", gear(0.5f));
    keys.BindGamepadAction("dpdown", gear(1.0f));
    keys.BindGamepadButton("dpright", "PlayCanvas/PausePanel/Card/CPIconAd");
    keys.BindGamepadAction("start", pause);
    keys.BindGamepadAction("guide", clickFirstShown(resultButtons));
}

} // namespace

WindowRunner::WindowRunner(const AppOptions& options, std::ostream& out) : options_(options), out_(out) {}

int WindowRunner::Run()
{
    ResidentMemory::ConfigureAllocator();
    engine::Runtime runtime;
    std::ostream& out = out_;
    runtime.Log().SetSink([&out](const std::string& line) { out << line << '\n' << std::flush; });
    int status = 0;
    {
        frontend::WindowOptions windowOptions;
        windowOptions.IsFullscreen = options_.IsFullscreen;
        windowOptions.IsOffscreen = options_.IsOffscreen;
        if (options_.FrameRate > 0)
            windowOptions.FrameCap = options_.FrameRate;
        if (options_.ViewScale > 0.0) {
            windowOptions.SceneScale = static_cast<float>(options_.ViewScale);
            windowOptions.IsAdaptiveSceneScale = false;
        }
        // The memory keeper is made once the window is open; the window's
        // quality probe, which hands memory back through it, chooses later.
        ResidentMemoryKeeper* keeper = nullptr;
        frontend::GameWindow window(windowOptions);
        const std::string folder = options_.DataDir.empty() ? platform::SqliteSettingsStore::DefaultFolder() : options_.DataDir;
        // The render quality is kept in its own file beside the settings. A
        // screenshot or a script draws at High unless told otherwise, so its
        // pictures do not depend on the machine. Given before Open, the
        // window builds its shader programs once, for this quality.
        frontend::RenderQualityChoice quality = frontend::RenderQualityChoice::Read(folder, [&runtime](const std::string& line) { runtime.Log().Write(line); });
        if (!options_.Quality.empty())
            quality = frontend::RenderQualityChoice::Parse(options_.Quality).value_or(frontend::RenderQualityChoice{});
        else if (!options_.ScreenshotFile.empty() || !options_.ScriptFile.empty())
            quality = frontend::RenderQualityChoice::Parse("high").value_or(frontend::RenderQualityChoice{});
        window.SetQuality(quality, [folder, &keeper](const frontend::RenderQualityChoice& measured) {
            measured.Write(folder);
            // What the probe drew with has gone (see GameWindow::ProbeQuality):
            // its pages go back now, before the next frame compiles the
            // chosen level's shader variants on top of them.
            if (keeper)
                keeper->ReleaseNow();
        });
        std::string error;
        if (!window.Open(&error)) {
            std::cerr << "bus-sim: cannot open the window: " << error << "\n"
                      << "bus-sim: run with --headless to play without a display\n";
            return 1;
        }
        window.Attach(runtime);
        // Building the window's shader programs ran the driver's compiler:
        // what it left goes back now, and after each burst of growth later.
        ResidentMemoryKeeper memory({ResidentMemory::ResidentBytes, ResidentMemory::Release, [&runtime] { return runtime.Scenes().LoadCount(); }});
        memory.ReleaseNow();
        runtime.AddPoller(memory);
        keeper = &memory;

        // A person watches: the network keeps the steady clock.
        auto network = std::make_unique<platform::SimulatedAdNetwork>(GameServices::DesktopAds(platform::AdTimeSource::Steady));
        const platform::SimulatedAdNetwork& adNetwork = *network;
        GameServices services(std::make_unique<platform::SqliteSettingsStore>(folder, &runtime.Log()),
                              std::make_unique<frontend::SdlDevice>([&runtime](const std::string& line) { runtime.Log().Write(line); }),
                              std::move(network), std::make_unique<platform::CurlHttpClient>(platform::HttpClientSettings{}));
        services.CrossPromotion() = {options_.IconFeed, options_.PopUpFeed};
        services.ProvideTo(runtime);
        if (!options_.Quality.empty())
            quality.Write(folder);
        // Where the view's scale settled in each scene last time: a slow
        // machine starts there rather than stepping down again. Screenshots
        // and scripts draw the same picture whatever ran before.
        const bool remembersScale = options_.ViewScale <= 0.0 && options_.ScreenshotFile.empty() && options_.ScriptFile.empty();
        if (remembersScale)
            window.RememberSceneScales(frontend::ViewScaleMemory::Read(folder));
        BindKeys(window.Bindings(), runtime);
        SceneCatalog::RegisterAll(runtime);
        runtime.Scenes().LoadNow(SceneCatalog::FirstScene);
        // A full-screen ad covers the game, as it would on a phone.
        scenes::SimulatedAdScreen& adScreen = scenes::SimulatedAdScreen::Build(runtime, adNetwork);
        // So are its banners, over the interface of every scene.
        frontend::SimulatedBannerView& banners = frontend::SimulatedBannerView::Build(runtime, adNetwork);
        window.SetScreenCover([&adNetwork] { return adNetwork.ShowingAd().has_value(); });

        ScenarioDriver driver(runtime);
        driver.SetScreenshotHandler([&window, &runtime](const std::string& file) {
            window.RenderOnce(runtime);
            return window.SaveScreenshot(file);
        });
        const FrameBenchSteps::Lend benchLend([&window, &runtime](int frames) { return window.RenderBenchmark(runtime, frames).Summary(); });
        PlayMode mode = PlayModeNamed(options_.PlayMode).value_or(PlayMode::Green);
        const int level = options_.Level;
        // A plain run plays the game from its loading screen; --mode, --level
        // or --bus, a script, a screenshot or a benchmark start in a level.
        const bool startsAtLoading = !options_.IsLevelGiven && options_.ScriptFile.empty() && options_.ScreenshotFile.empty() && options_.BenchFrames <= 0;
        // The play content (the world read and built) is checked once the
        // first frame, the loading screen's, is up: the player sees the game
        // start some tens of milliseconds sooner, and a run that cannot play
        // still stops here with the reason.
        const auto isContentOk = [&runtime, &status] {
            std::string contentError;
            if (SceneCatalog::CheckPlayContent(runtime, contentError))
                return true;
            std::cerr << "bus-sim: " << contentError << "\n";
            status = 1;
            return false;
        };
        // A level start runs the frame StartLevel would run first anyway (the
        // game manager's, on the loading screen) before the check.
        if (!startsAtLoading)
            driver.Frame();
        if (startsAtLoading) {
            // The loop asks before every frame: after the first, once.
            int asked = 0;
            window.Run(runtime, [&] { return ++asked != 2 || isContentOk(); });
        } else if (!isContentOk()) {
            // isContentOk has said why.
        } else if (!driver.StartLevel(mode, level, options_.Bus)) {
            std::cerr << "bus-sim: " << driver.LastError() << "\n";
            status = 1;
        } else if (!options_.ScriptFile.empty()) {
            status = driver.RunScriptFile(options_.ScriptFile, std::cerr);
        } else if (!options_.ScreenshotFile.empty()) {
            driver.AdvanceGame(options_.Seconds > 0.0 && options_.IsSecondsGiven ? options_.Seconds : 1.0);
            window.RenderOnce(runtime);
            if (!window.SaveScreenshot(options_.ScreenshotFile, &error)) {
                std::cerr << "bus-sim: cannot write " << options_.ScreenshotFile << ": " << error << "\n";
                status = 1;
            }
        } else if (options_.BenchFrames > 0) {
            // The bus drives away from its start while the frames are measured.
            driver.Click(std::string(kPlay) + "EngineButton");
            driver.HoldControls(0.6f, 0.0f, 0.15f);
            driver.AdvanceGame(0.5);
            frontend::FrameBenchmarkResult result = window.RenderBenchmark(runtime, options_.BenchFrames);
            // Then a scene change from a running level: the level loads again
            // and its first frame is drawn.
            if (driver.StartLevel(mode, level, options_.Bus)) {
                window.RenderOnce(runtime);
                result.SceneChangeMs = window.SceneChangeMs();
            }
            std::cout << result.Summary() << std::endl;
        } else {
            // The game's own flow from the level the options named: the menu
            // and the play scene load each other.
            window.Run(runtime, [] { return true; });
        }
        services.Store().Save();
        if (remembersScale)
            frontend::ViewScaleMemory::Write(folder, window.SceneScales());
        window.SetScreenCover(nullptr);
        adScreen.Network = nullptr;
        banners.Network = nullptr;
        services.WithdrawFrom(runtime);
        window.Detach(runtime);
        runtime.RemovePoller(memory);
        keeper = nullptr;
    }
    runtime.Log().SetSink(nullptr);
    return status;
}

} // namespace app
