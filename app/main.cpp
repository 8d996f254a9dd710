/*
 * Parses the command line into options, runs what the chosen mode selects and returns its status
 * as the exit code.
 */
#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "app/StorePrinter.h"
#ifdef BUS_HAS_WINDOW
#include "app/WindowRunner.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::AppOptions options;
    std::string error;
    if (!app::AppOptions::Parse(args, options, error)) {
        std::cerr << "bus-sim: " << error << "\n\n" << app::AppOptions::Usage();
        return 2;
    }
    switch (options.RunMode) {
    case app::AppOptions::Mode::Headless:
        return app::HeadlessRunner(options, std::cout).Run();
    case app::AppOptions::Mode::Window:
#ifdef BUS_HAS_WINDOW
        // The runner holds references to options and std::cout, so both must outlive Run().
        return app::WindowRunner(options, std::cout).Run();
#else
        break;
#endif
    case app::AppOptions::Mode::PrintStore:
        return app::StorePrinter::Run(options, std::cout, std::cerr);
    case app::AppOptions::Mode::Help:
    case app::AppOptions::Mode::None:
        break;
    }
    // Help and None print usage to stdout with status 0; a parse error sends it to stderr with 2.
    std::cout << app::AppOptions::Usage();
    return 0;
}
