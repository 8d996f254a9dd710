#include "engine/anim/TweenSystem.h"

#include "engine/GameClock.h"
#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {

Tween& TweenSystem::Add(TweenKind kind, SceneObject& object, Vec3 amount, double seconds)
{
    tweens_.push_back(std::make_unique<Tween>(kind, object, amount, seconds, nextSeed_++, clock_.GameTicks()));
    return *tweens_.back();
}

Tween& TweenSystem::ScaleTo(SceneObject& object, Vec3 scale, double seconds)
{
    return Add(TweenKind::ScaleTo, object, scale, seconds);
}

Tween& TweenSystem::RotateBy(SceneObject& object, Vec3 turns, double seconds)
{
    return Add(TweenKind::RotateBy, object, turns, seconds);
}

Tween& TweenSystem::ShakePosition(SceneObject& object, Vec3 strength, double seconds)
{
    return Add(TweenKind::ShakePosition, object, strength, seconds);
}

Tween& TweenSystem::PunchPosition(SceneObject& object, Vec3 punch, double seconds)
{
    return Add(TweenKind::PunchPosition, object, punch, seconds);
}

bool TweenSystem::IsOn(const Tween& tween, const SceneObject& object, bool withChildren)
{
    const SceneObject* target = tween.Target();
    if (!target || tween.IsDone())
        return false;
    return target == &object || (withChildren && target->IsDescendantOf(object));
}

void TweenSystem::Pause(const SceneObject& object, bool withChildren)
{
    for (auto& t : tweens_)
        if (IsOn(*t, object, withChildren))
            t->isPaused_ = true;
}

void TweenSystem::Resume(const SceneObject& object, bool withChildren)
{
    for (auto& t : tweens_)
        if (IsOn(*t, object, withChildren))
            t->isPaused_ = false;
}

void TweenSystem::Stop(const SceneObject& object, bool withChildren)
{
    // Marked only: the list is compacted by the tick, so this is safe from a
    // completion call.
    for (auto& t : tweens_)
        if (IsOn(*t, object, withChildren))
            t->isDone_ = true;
}

void TweenSystem::StopAll()
{
    for (auto& t : tweens_)
        t->isDone_ = true;
}

int TweenSystem::CountOn(const SceneObject& object, bool withChildren) const
{
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) { return IsOn(*t, object, withChildren); }));
}

int TweenSystem::Count() const
{
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->IsDone(); }));
}

std::vector<const Tween*> TweenSystem::TweensOf(const SceneObject& object) const
{
    std::vector<const Tween*> out;
    for (const auto& t : tweens_)
        if (IsOn(*t, object, false))
            out.push_back(t.get());
    return out;
}

void TweenSystem::Tick()
{
    const int64_t now = clock_.GameTicks();
    // Only the tweens there when the tick began; completion calls may add
    // more, which first move on the next tick. Nothing is freed until the
    // end, so the pointers stay good whatever a call does.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        // An object waiting for its deferred destroy takes no further part.
        SceneObject* target = t->Target();
        if (t->IsDone() || !target || target->IsPendingDestroy())
            continue;
        if (t->CatchUp(now))
            t->RunCompletion();
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsDone(); }),
                  tweens_.end());
}

} // namespace engine
