#pragma once
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"
#include "engine/anim/EaseType.h"
#include "engine/anim/LoopType.h"
#include "engine/anim/TweenKind.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
class RectTransform;
class SceneObject;

// One running change of one scene object over a duration of game time, made
// and ticked by the TweenSystem. Set it up in the statement that makes it
// (ease, loops, completion call); the system owns it and drops it when it
// ends, is stopped or its object is destroyed.
//
// What it writes: the scale and the rotation of the object's transform; the
// position of an interface element (one with a RectTransform) is its
// anchored position, else the transform's local position. A turn about z
// also turns an interface element as it is drawn. Shakes and punches add
// their offset to wherever the object is, so they combine with other motion.
class Tween {
public:
    // startGameTicks: the game time it was made at; it counts from there.
    Tween(TweenKind kind, SceneObject& target, Vec3 amount, double durationSeconds, uint32_t seed,
          int64_t startGameTicks);

    Tween& SetEase(EaseType ease);
    // count: cycles to play (a ping-pong there and back is two); -1 plays for
    // as long as the object lives. LoopType::None plays one cycle.
    Tween& SetLoops(LoopType type, int count = -1);
    // Called once when the last cycle ends; never for an endless loop, a
    // stopped tween or one whose object was destroyed.
    Tween& OnComplete(std::function<void()> call);
    // The same, skipped if `owner` (the behaviour that asked) is gone by then.
    Tween& OnComplete(const Component& owner, std::function<void()> call);

    TweenKind Kind() const { return kind_; }
    // Null once the object has been destroyed.
    SceneObject* Target() const { return target_.Get(); }
    EaseType Ease() const { return ease_; }
    LoopType Loop() const { return loop_; }
    double DurationSeconds() const;
    bool IsPaused() const { return isPaused_; }
    // Ended, stopped or without its object: the system drops it next tick.
    bool IsDone() const { return isDone_ || !target_.Get(); }
    int CompletedCycles() const { return completedCycles_; }

private:
    friend class TweenSystem;

    // Catches up with the game clock (nothing while paused); true when the
    // last cycle has just ended (the completion call is then due).
    bool CatchUp(int64_t nowGameTicks);
    bool Advance(int64_t ticks);
    void Apply(int cycle, float cycleProgress);
    void ApplyScale(SceneObject& object, float eased);
    void ApplyRotation(SceneObject& object, float eased);
    void ApplyOffset(SceneObject& object, const Vec3& offset);
    Vec3 ShakeOffset(float eased) const;
    Vec3 PunchOffset(float eased) const;
    void RunCompletion();

    TweenKind kind_;
    WeakRef<SceneObject> target_;
    Vec3 amount_;
    int64_t durationTicks_;
    uint32_t seed_;
    EaseType ease_ = EaseType::OutQuad;
    LoopType loop_ = LoopType::None;
    int cycles_ = 1;               // -1: endless
    int completedCycles_ = 0;
    int64_t cycleTicks_ = 0;       // elapsed in the current cycle
    bool isPaused_ = false;
    bool isDone_ = false;
    int64_t lastSeenTicks_;        // game time it has counted up to

    // Where the object was when the tween was made.
    Vec3 startScale_{1.0f};
    Quat startRotation_ = IdentityRotation();
    float startDrawnDegrees_ = 0.0f;
    Vec3 appliedOffset_{0.0f};     // what a shake or punch has added so far

    std::function<void()> onComplete_;
    bool isCompletionGuarded_ = false;
    std::weak_ptr<LifeToken> completionGuard_;
};

} // namespace engine
