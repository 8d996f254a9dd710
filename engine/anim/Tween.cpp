#include "engine/anim/Tween.h"

#include "engine/Component.h"
#include "engine/GameClock.h"
#include "engine/SceneObject.h"
#include "engine/anim/Ease.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {

constexpr float TwoPi = 6.28318530717959f;
// Jolts of a shake, and half-swings of a punch, over one cycle.
constexpr int Vibrato = 10;

// A repeatable value in -1..1 for a jolt: the same tween shakes the same way
// on every run, so replays and tests stay deterministic.
float Jolt(uint32_t seed, uint32_t index, uint32_t axis)
{
    uint32_t h = seed * 0x9E3779B1u ^ (index + 1u) * 0x85EBCA77u ^ (axis + 1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h) / 4294967295.0f * 2.0f - 1.0f;
}

} // namespace

Tween::Tween(TweenKind kind, SceneObject& target, Vec3 amount, double durationSeconds, uint32_t seed,
             int64_t startGameTicks)
    : kind_(kind),
      target_(target.Weak()),
      amount_(amount),
      durationTicks_(GameClock::ToTicks(durationSeconds < 0.0 ? 0.0 : durationSeconds)),
      seed_(seed),
      lastSeenTicks_(startGameTicks)
{
    startScale_ = target.GetTransform().LocalScale;
    startRotation_ = target.GetTransform().LocalRotation;
    if (auto* rect = target.GetComponent<RectTransform>())
        startDrawnDegrees_ = rect->RotationDegrees;
}

Tween& Tween::SetEase(EaseType ease)
{
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(LoopType type, int count)
{
    loop_ = type;
    cycles_ = type == LoopType::None ? 1 : (count < 0 ? -1 : (count == 0 ? 1 : count));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call)
{
    onComplete_ = std::move(call);
    isCompletionGuarded_ = false;
    completionGuard_.reset();
    return *this;
}

Tween& Tween::OnComplete(const Component& owner, std::function<void()> call)
{
    onComplete_ = std::move(call);
    isCompletionGuarded_ = true;
    completionGuard_ = owner.Life();
    return *this;
}

double Tween::DurationSeconds() const { return GameClock::ToSeconds(durationTicks_); }

bool Tween::CatchUp(int64_t nowGameTicks)
{
    const int64_t ticks = nowGameTicks - lastSeenTicks_;
    lastSeenTicks_ = nowGameTicks;
    if (isPaused_ || ticks <= 0)
        return false;
    return Advance(ticks);
}

bool Tween::Advance(int64_t ticks)
{
    if (IsDone())
        return false;
    if (durationTicks_ <= 0) {
        // Nothing to spread over: every cycle ends at once.
        Apply(0, 1.0f);
        if (cycles_ < 0)
            return false;
        completedCycles_ = cycles_;
        isDone_ = true;
        return true;
    }
    cycleTicks_ += ticks;
    while (cycleTicks_ >= durationTicks_) {
        ++completedCycles_;
        if (cycles_ >= 0 && completedCycles_ >= cycles_) {
            Apply(completedCycles_ - 1, 1.0f);
            isDone_ = true;
            return true;
        }
        cycleTicks_ -= durationTicks_;
    }
    Apply(completedCycles_, static_cast<float>(static_cast<double>(cycleTicks_) / static_cast<double>(durationTicks_)));
    return false;
}

void Tween::Apply(int cycle, float cycleProgress)
{
    SceneObject* object = target_.Get();
    if (!object)
        return;
    // A ping-pong plays every second cycle backwards along the same curve.
    const bool isBackwards = loop_ == LoopType::PingPong && cycle % 2 == 1;
    const float eased = Ease::Evaluate(ease_, isBackwards ? 1.0f - cycleProgress : cycleProgress);
    switch (kind_) {
    case TweenKind::ScaleTo: ApplyScale(*object, eased); break;
    case TweenKind::RotateBy: ApplyRotation(*object, eased); break;
    case TweenKind::ShakePosition: ApplyOffset(*object, ShakeOffset(eased)); break;
    case TweenKind::PunchPosition: ApplyOffset(*object, PunchOffset(eased)); break;
    }
}

void Tween::ApplyScale(SceneObject& object, float eased)
{
    object.GetTransform().LocalScale = startScale_ + (amount_ - startScale_) * eased;
}

void Tween::ApplyRotation(SceneObject& object, float eased)
{
    // Turns about the object's own axes, on top of the rotation it had.
    const Vec3 radians = amount_ * (TwoPi * eased);
    object.GetTransform().LocalRotation = startRotation_ * Quat(radians);
    // An interface element is drawn turned clockwise on the screen, and a
    // positive turn about z is counter-clockwise, as in the world.
    if (auto* rect = object.GetComponent<RectTransform>())
        rect->RotationDegrees = startDrawnDegrees_ - amount_.z * 360.0f * eased;
}

void Tween::ApplyOffset(SceneObject& object, const Vec3& offset)
{
    const Vec3 change = offset - appliedOffset_;
    appliedOffset_ = offset;
    if (auto* rect = object.GetComponent<RectTransform>())
        rect->AnchoredPosition += Vec2(change.x, change.y);
    else
        object.GetTransform().LocalPosition += change;
}

Vec3 Tween::ShakeOffset(float eased) const
{
    if (eased >= 1.0f)
        return Vec3(0.0f);
    // Jolts of random direction that die down as the cycle goes on.
    const auto index = static_cast<uint32_t>(std::floor(eased * Vibrato));
    const Vec3 direction(Jolt(seed_, index, 0), Jolt(seed_, index, 1), Jolt(seed_, index, 2));
    return amount_ * direction * (1.0f - eased);
}

Vec3 Tween::PunchOffset(float eased) const
{
    // A kick along the amount that swings back and forth and settles.
    return amount_ * (std::sin(eased * Vibrato * (TwoPi / 2.0f)) * (1.0f - eased));
}

void Tween::RunCompletion()
{
    if (!onComplete_)
        return;
    if (isCompletionGuarded_) {
        auto life = completionGuard_.lock();
        if (!life || !life->Alive)
            return;
    }
    // Moved out first: the call may make new tweens on the same system.
    std::function<void()> call = std::move(onComplete_);
    onComplete_ = nullptr;
    call();
}

} // namespace engine
