#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// Scenes by name. A builder creates a scene's objects and sets their fields
// the way an editor would. A load asked for during a frame takes effect at
// the end of that frame: every object not kept across loads goes, then the
// builder runs, then the new objects are created (their creation hooks run).
class SceneManager {
public:
    using Builder = std::function<void(Runtime&)>;
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

    void Register(const std::string& name, Builder builder);
    bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }
    // Asks for a load at the end of the current frame. The last request wins.
    void Load(const std::string& name);
    // Loads at once; for the first scene, before any frame runs.
    void LoadNow(const std::string& name);
    const std::string& ActiveScene() const { return active_; }
    const std::optional<std::string>& PendingLoad() const { return pending_; }
    int LoadCount() const { return loads_; }
    // Every scene loaded so far, in order (diagnostics and tests).
    const std::vector<std::string>& History() const { return history_; }

    void ProcessPending();

private:
    Runtime& runtime_;
    std::map<std::string, Builder> builders_;
    std::optional<std::string> pending_;
    std::string active_;
    std::vector<std::string> history_;
    int loads_ = 0;
};

} // namespace engine
