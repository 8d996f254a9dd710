/*
 * Keeps scene builders by name and at most one pending load, which ProcessPending turns into a
 * scene swap through the runtime.
 */
#include "engine/SceneManager.h"

#include "engine/Runtime.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder)
{
    builders_[name] = std::move(builder);
}

void SceneManager::Load(const std::string& name)
{
    if (!IsRegistered(name)) {
        runtime_.Log().Write("scene not found: " + name);
        return;
    }
    pending_ = name;
}

void SceneManager::LoadNow(const std::string& name)
{
    pending_ = name;
    ProcessPending();
}

void SceneManager::ProcessPending()
{
    if (!pending_)
        return;
    std::string name = *pending_;
    // Cleared before the builder runs, so a Load the builder itself asks for stays pending instead
    // of being wiped afterwards.
    pending_.reset();
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        runtime_.Log().Write("scene not found: " + name);
        return;
    }
    active_ = name;
    history_.push_back(name);
    ++loads_;
    Builder builder = it->second;   // a builder may register scenes itself
    runtime_.ReplaceScene(builder);
}

} // namespace engine
