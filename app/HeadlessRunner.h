#pragma once
#include "app/AppOptions.h"

#include <iosfwd>

namespace app {

// Runs the game without a window: the services on the chosen data folder,
// every scene registered, the first scene loaded, then the asked-for seconds
// in 1/60 s frames. Each log line is printed as it is written.
class HeadlessRunner {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    HeadlessRunner(const AppOptions& options, std::ostream& out);
    // The process's exit code.
    int Run();

private:
    const AppOptions& options_;
    std::ostream& out_;
};

} // namespace app
