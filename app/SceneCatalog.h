#pragma once
#include <string>

namespace engine {
class Runtime;
}

namespace app {

// Every scene of the game, by name, for any way of running it.
class SceneCatalog {
public:
    static void RegisterAll(engine::Runtime& runtime);
    // Reads the play scene's maps and levels (once per runtime, as the scene
    // would) and says why the scene cannot be built, if it cannot: every way
    // of running the game stops on it with a non-zero status, so a broken
    // data file never passes for a game that runs.
    static bool CheckPlayContent(engine::Runtime& runtime, std::string& error);
    // The scene a run starts in.
    static constexpr const char* FirstScene = "Loading";
};

} // namespace app
