/*
 * Forwards each read and write to the settings store service, or falls back when there is none.
 * Every call goes through Store, which looks the service up afresh and keeps no pointer, so a
 * store provided later is picked up.
 */
#include "game/state/SettingsAccess.h"

#include "engine/Runtime.h"
#include "platform/SettingsStore.h"

#include <utility>

namespace game {

// Only binds the reference and calls nothing on the owner: GameManager passes *this while it is
// still being constructed. The owner must outlive this object.
SettingsAccess::SettingsAccess(const engine::Component& owner, std::string ownerName)
    : owner_(owner), ownerName_(std::move(ownerName))
{
}

platform::SettingsStore* SettingsAccess::Store()
{
    engine::Runtime& rt = owner_.GetRuntime();
    platform::SettingsStore* store = rt.Service<platform::SettingsStore>();
    // The flag is never reset, so each SettingsAccess object logs the absence at most once.
    if (!store && !isMissingLogged_) {
        isMissingLogged_ = true;
        rt.Log().Write(ownerName_ + ": no settings store, nothing is kept");
    }
    return store;
}

int SettingsAccess::GetInt(const std::string& key, int defaultValue)
{
    platform::SettingsStore* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

std::string SettingsAccess::GetString(const std::string& key)
{
    platform::SettingsStore* store = Store();
    return store ? store->GetString(key) : std::string();
}

bool SettingsAccess::HasKey(const std::string& key)
{
    platform::SettingsStore* store = Store();
    return store && store->HasKey(key);
}

void SettingsAccess::SetInt(const std::string& key, int value)
{
    if (platform::SettingsStore* store = Store())
        store->SetInt(key, value);
}

void SettingsAccess::SetString(const std::string& key, const std::string& value)
{
    if (platform::SettingsStore* store = Store())
        store->SetString(key, value);
}

void SettingsAccess::Save()
{
    if (platform::SettingsStore* store = Store())
        store->Save();
}

} // namespace game
