#pragma once

namespace engine {
class Runtime;
}

namespace app {

// Every scene of the game, by name, for any way of running it.
class SceneCatalog {
public:
    static void RegisterAll(engine::Runtime& runtime);
    // The scene a run starts in.
    static constexpr const char* FirstScene = "Loading";
};

} // namespace app
