#pragma once
#include "app/AppOptions.h"

#include <iosfwd>

namespace app {

// bus-sim in a window: the game drawn by the front end, driven with touch,
// mouse, keyboard or a gamepad, with sound. Until the menus exist it starts
// straight in a level (the --mode, --level and --bus options) once the
// loading scene's services are up, and it stands in for the menu when a
// level is left: "next level" starts the next one, "home" the same again.
class WindowRunner {
public:
    WindowRunner(const AppOptions& options, std::ostream& out);
    int Run();

private:
    const AppOptions& options_;
    std::ostream& out_;
};

} // namespace app
