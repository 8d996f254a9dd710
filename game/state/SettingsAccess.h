#pragma once
#include <string>

namespace engine {
class Component;
}
namespace platform {
class SettingsStore;
}

namespace game {

// How a behaviour reaches the settings store the app provided. Without one
// the game still runs: reads give their defaults, writes are dropped, and the
// first attempt leaves one log line naming the behaviour.
class SettingsAccess {
public:
    SettingsAccess(const engine::Component& owner, std::string ownerName);

    int GetInt(const std::string& key, int defaultValue);
    std::string GetString(const std::string& key);
    bool HasKey(const std::string& key);
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void Save();

private:
    platform::SettingsStore* Store();

    const engine::Component& owner_;
    std::string ownerName_;
    bool isMissingLogged_ = false;
};

} // namespace game
