#pragma once
#include "engine/MathTypes.h"
#include "engine/anim/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GameClock;
class SceneObject;

// Every tween of the runtime. Durations count game time, so tweens hold
// still while the time scale is 0. Ticked once a frame by the runtime, after
// the timed sequences (see the frame order in Runtime.h); completion calls
// run there. A tween made during a frame counts from the game time of that
// frame, so its first change shows the next frame; tweens made by a
// completion call first move on the next tick.
class TweenSystem {
public:
    explicit TweenSystem(const GameClock& clock) : clock_(clock) {}
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // From the scale the object has now to `scale`.
    Tween& ScaleTo(SceneObject& object, Vec3 scale, double seconds);
    // By `turns` whole turns (1 = 360 degrees) about the object's own x, y and z.
    Tween& RotateBy(SceneObject& object, Vec3 turns, double seconds);
    // Random jolts of up to `strength` on each axis, dying down to rest.
    Tween& ShakePosition(SceneObject& object, Vec3 strength, double seconds);
    // A kick by `punch` that swings back and settles where it began.
    Tween& PunchPosition(SceneObject& object, Vec3 punch, double seconds);

    // The tweens of an object and, with children, of everything below it.
    void Pause(const SceneObject& object, bool withChildren = true);
    void Resume(const SceneObject& object, bool withChildren = true);
    // Stopped tweens end where they are, without their completion call.
    void Stop(const SceneObject& object, bool withChildren = true);
    void StopAll();

    // Live tweens (not ended, stopped or without their object).
    int CountOn(const SceneObject& object, bool withChildren = false) const;
    int Count() const;
    // The live tweens of an object, oldest first.
    std::vector<const Tween*> TweensOf(const SceneObject& object) const;

    void Tick();

private:
    Tween& Add(TweenKind kind, SceneObject& object, Vec3 amount, double seconds);
    static bool IsOn(const Tween& tween, const SceneObject& object, bool withChildren);

    const GameClock& clock_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    uint32_t nextSeed_ = 1;
};

} // namespace engine
