#pragma once
#include <string>

namespace platform {

// The game's persistent key-value store of integers and strings. A key holds
// one value of either type; reading it as the other type gives the default.
// Writes stay pending in memory until Save, so the game decides when a
// checkpoint (a purchase, a win, a setting) reaches the disk.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual int GetInt(const std::string& key) const = 0; // default 0
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key) const = 0; // default ""
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0; // a value of any type
    virtual void Save() = 0; // flush pending writes
};

} // namespace platform
