#include "app/HeadlessRunner.h"

#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "engine/Runtime.h"

#include <ostream>

namespace app {

HeadlessRunner::HeadlessRunner(const AppOptions& options, std::ostream& out) : options_(options), out_(out) {}

int HeadlessRunner::Run()
{
    engine::Runtime runtime;
    std::ostream& out = out_;
    runtime.Log().SetSink([&out](const std::string& line) { out << line << '\n' << std::flush; });
    {
        std::unique_ptr<GameServices> services = GameServices::Headless(options_.DataDir, runtime.Log());
        services->ProvideTo(runtime);
        SceneCatalog::RegisterAll(runtime);
        runtime.Scenes().LoadNow(SceneCatalog::FirstScene);
        runtime.RunFor(options_.Seconds, FrameSeconds);
        // A clean exit keeps everything the game wrote, flushed or not.
        services->Store().Save();
        services->WithdrawFrom(runtime);
    }
    runtime.Log().SetSink(nullptr);
    return 0;
}

} // namespace app
