/*
 * Plays one headless run from start to exit code. Run builds the runtime and services, loads the
 * first scene, optionally starts a level, then either runs a script or lets time pass. Log lines
 * go to the given stream and errors to standard error.
 */
#include "app/HeadlessRunner.h"

#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"

#include <iostream>
#include <ostream>

namespace app {

HeadlessRunner::HeadlessRunner(const AppOptions& options, std::ostream& out) : options_(options), out_(out) {}

int HeadlessRunner::Run()
{
    engine::Runtime runtime;
    int status = 0;
    std::ostream& out = out_;
    // Set before the services are made, so what they log while starting is printed too.
    runtime.Log().SetSink([&out](const std::string& line) { out << line << '\n' << std::flush; });
    {
        // The inner block ends the services' life before the runtime's, as their destructor needs.
        std::unique_ptr<GameServices> services = GameServices::Headless(options_.DataDir, runtime.Log());
        services->CrossPromotion() = {options_.IconFeed, options_.PopUpFeed};
        services->ProvideTo(runtime);
        services->FollowRealTime(runtime);
        SceneCatalog::RegisterAll(runtime);
        runtime.Scenes().LoadNow(SceneCatalog::FirstScene);

        ScenarioDriver driver(runtime, FrameSeconds);
        std::string contentError;
        if (!SceneCatalog::CheckPlayContent(runtime, contentError)) {
            std::cerr << "bus-sim: " << contentError << "\n";
            status = 1;
        } else if (!options_.PlayMode.empty()) {
            const PlayMode mode = PlayModeNamed(options_.PlayMode).value_or(PlayMode::Green);
            if (!driver.StartLevel(mode, options_.Level, options_.Bus)) {
                std::cerr << "bus-sim: " << driver.LastError() << "\n";
                status = 1;
            }
        }
        // A script replaces the timed run, and its result becomes the exit code. After an earlier
        // failure neither runs, but the save and withdrawal below still happen.
        if (status == 0 && !options_.ScriptFile.empty()) {
            status = driver.RunScriptFile(options_.ScriptFile, std::cerr);
        } else if (status == 0) {
            runtime.RunFor(options_.Seconds, FrameSeconds);
        }
        // A clean exit keeps everything the game wrote, flushed or not.
        services->Store().Save();
        services->WithdrawFrom(runtime);
    }
    runtime.Log().SetSink(nullptr);
    return status;
}

} // namespace app
