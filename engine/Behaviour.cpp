/*
 * Forwards a behaviour's switching and timed work to the runtime, passing itself as the owner
 * under which routines and named calls are started, looked up and cancelled.
 */
#include "engine/Behaviour.h"

#include "engine/Runtime.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled)
{
    // Setting the same value again stops here, so the runtime hears only of real changes.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    GetRuntime().BehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const
{
    return enabled_ && created_ && !IsPendingDestroy() && !Owner().IsPendingDestroy() && Owner().IsActiveInHierarchy();
}

void Behaviour::StartRoutine(Routine routine)
{
    GetRuntime().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopAllRoutines()
{
    GetRuntime().Routines().CancelOwner(*this);
}

void Behaviour::Invoke(const std::string& name, double gameSeconds, std::function<void()> fn)
{
    GetRuntime().Routines().Invoke(*this, name, gameSeconds, std::move(fn));
}

bool Behaviour::IsInvoking(const std::string& name) const
{
    return GetRuntime().Routines().IsInvoking(*this, name);
}

} // namespace engine
