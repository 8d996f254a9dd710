/*
 * Moves scene objects between a rest pose and the poses their flags ask for. Tracks refer to flags
 * and poses by index, which stays valid because neither list is ever shortened or reordered.
 * Advance steps the progress of unsettled tracks and marks their poses, then Apply rebuilds each
 * marked pose from its base and all tracks on it. Since the result never builds on the last
 * frame's transform, rounding errors do not pile up.
 */
#include "engine/anim/Animator.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Slope is zero at both ends, so motion starts and stops softly: 0.25 gives 0.0625 * 2.5 = 0.156.
// Expects 0..1, which the stepping in Advance keeps.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

Vec3 SafeAxis(Vec3 axis)
{
    // A zero axis would divide by zero and put NaN into the rotation, so it becomes straight up.
    float len = glm::length(axis);
    return len > 0.0f ? axis / len : Vec3(0, 1, 0);
}

} // namespace

void Animator::SetBool(const std::string& name, bool value) { flagValues_[FlagSlotFor(name)] = value; }

bool Animator::GetBool(const std::string& name) const
{
    // A name without a slot reads as false and gets none, unlike in SetBool.
    auto it = flagSlots_.find(name);
    return it != flagSlots_.end() && flagValues_[it->second];
}

size_t Animator::FlagSlotFor(const std::string& name)
{
    // The size before the push is the index the new value will get, so the two containers must
    // grow together.
    auto [it, added] = flagSlots_.try_emplace(name, flagValues_.size());
    if (added)
        flagValues_.push_back(false);
    return it->second;
}

size_t Animator::PoseFor(SceneObject* target)
{
    if (!target)
        target = &Owner();
    // One pose per object: with two, the later one would overwrite the earlier one in Apply.
    for (size_t i = 0; i < poses_.size(); ++i)
        if (poses_[i].Target.Get() == target)
            return i;
    Pose p;
    p.Target = target->Weak();
    // Taken only when the object is first named. Later tracks on it share this base, even if it
    // has moved since, until Rebase.
    p.BasePosition = target->GetTransform().LocalPosition;
    p.BaseRotation = target->GetTransform().LocalRotation;
    poses_.push_back(p);
    return poses_.size() - 1;
}

void Animator::AddRotationTrack(const std::string& flag, SceneObject* target, Vec3 axis, float degreesWhenTrue,
                                float degreesPerSecond)
{
    Track t{TrackKind::Rotation, FlagSlotFor(flag), PoseFor(target)};
    t.Axis = SafeAxis(axis);
    // The sign gives the direction, while the rate uses the size alone: -90 degrees at 45 per
    // second is 0.5 progress per second, so two seconds.
    t.Degrees = degreesWhenTrue;
    // Zero speed or zero travel: jump straight to the end.
    t.Rate = (degreesPerSecond > 0.0f && degreesWhenTrue != 0.0f) ? degreesPerSecond / std::fabs(degreesWhenTrue) : 0.0f;
    tracks_.push_back(t);
}

void Animator::AddOffsetTrack(const std::string& flag, SceneObject* target, Vec3 offsetWhenTrue, float speed)
{
    Track t{TrackKind::Offset, FlagSlotFor(flag), PoseFor(target)};
    t.Offset = offsetWhenTrue;
    float length = glm::length(offsetWhenTrue);
    // An offset 2 long at speed 0.5 gives 0.25 per second. Advance takes a rate of 0 as a jump.
    t.Rate = (speed > 0.0f && length > 0.0f) ? speed / length : 0.0f;
    tracks_.push_back(t);
}

void Animator::AddCycleTrack(const std::string& flag, SceneObject* target, Vec3 axis, float amplitudeDegrees,
                             float frequencyHz)
{
    Track t{TrackKind::Cycle, FlagSlotFor(flag), PoseFor(target)};
    t.Axis = SafeAxis(axis);
    t.Degrees = amplitudeDegrees;
    // At 0 the phase never moves, so the track holds the rest pose.
    t.Rate = std::max(0.0f, frequencyHz);
    tracks_.push_back(t);
}

bool Animator::IsTrackSettled(const Track& t) const
{
    float goal = flagValues_[t.FlagSlot] ? 1.0f : 0.0f;
    // A cycle that is on keeps moving for as long as it is on.
    if (t.Kind == TrackKind::Cycle)
        return goal == 0.0f && t.Progress == 0.0f;
    // Exact comparison works because Advance clamps progress onto the goal itself.
    return t.Progress == goal;
}

bool Animator::IsSettled() const
{
    return std::all_of(tracks_.begin(), tracks_.end(), [this](const Track& t) { return IsTrackSettled(t); });
}

void Animator::Settle()
{
    // Every pose is written, even where no track changed.
    std::vector<bool> dirty(poses_.size(), true);
    for (Track& t : tracks_) {
        bool on = flagValues_[t.FlagSlot];
        t.Progress = on ? 1.0f : 0.0f;
        if (!on)
            t.Phase = 0.0f;
    }
    Apply(dirty);
}

void Animator::Rebase()
{
    for (Pose& p : poses_)
        if (SceneObject* o = p.Target.Get()) {
            p.BasePosition = o->GetTransform().LocalPosition;
            p.BaseRotation = o->GetTransform().LocalRotation;
        }
    for (Track& t : tracks_) {
        // The current pose now counts as the flag-false end, so a track whose flag is true travels
        // its full distance again from here.
        t.Progress = 0.0f;
        t.Phase = 0.0f;
    }
}

void Animator::Advance(float seconds)
{
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0f))
        return;
    // Made when the first track moves: a figure standing still has every
    // track settled, and then nothing is posed at all.
    std::vector<bool> dirty;
    for (Track& t : tracks_) {
        const float goal = flagValues_[t.FlagSlot] ? 1.0f : 0.0f;
        // As IsTrackSettled, with the flag looked up once.
        if (t.Kind == TrackKind::Cycle ? goal == 0.0f && t.Progress == 0.0f : t.Progress == goal)
            continue;
        if (dirty.empty())
            dirty.assign(poses_.size(), false);
        dirty[t.PoseIndex] = true;
        // For a cycle, progress is only the fade weight, so it ignores the track's own rate, which
        // drives the phase below.
        float rate = t.Kind == TrackKind::Cycle ? 1.0f / CycleBlendSeconds : t.Rate;
        if (rate <= 0.0f) {
            t.Progress = goal;
        } else {
            float step = rate * seconds;
            // From 0.95 with a step of 0.1 this lands on 1, not 1.05.
            t.Progress = goal > t.Progress ? std::min(goal, t.Progress + step) : std::max(goal, t.Progress - step);
        }
        if (t.Kind == TrackKind::Cycle) {
            // Keeps only the part of the current swing: 0.9 plus 0.2 becomes 0.1.
            t.Phase = std::fmod(t.Phase + t.Rate * seconds, 1.0f);
            if (t.Progress == 0.0f)
                t.Phase = 0.0f;   // faded out: the next walk starts from the rest pose
        }
    }
    if (!dirty.empty())
        Apply(dirty);
}

void Animator::Apply(const std::vector<bool>& dirtyPoses)
{
    for (size_t i = 0; i < poses_.size(); ++i) {
        if (!dirtyPoses[i])
            continue;
        SceneObject* target = poses_[i].Target.Get();
        if (!target)
            continue;
        Vec3 position = poses_[i].BasePosition;
        Quat rotation = poses_[i].BaseRotation;
        // Settled tracks count too, as the pose is rebuilt from its base and would lose their
        // share.
        for (const Track& t : tracks_) {
            if (t.PoseIndex != i)
                continue;
            switch (t.Kind) {
            case TrackKind::Rotation:
                // Multiplied on the right, so the axis is already turned by earlier tracks; the
                // order of adding rotations matters.
                rotation = rotation * glm::angleAxis(glm::radians(t.Degrees * Ease(t.Progress)), t.Axis);
                break;
            case TrackKind::Offset:
                position += t.Offset * Ease(t.Progress);
                break;
            case TrackKind::Cycle: {
                // With 30 degrees at full weight, phase 0.25 gives +30 and 0.75 gives -30.
                float swing = t.Degrees * Ease(t.Progress) * std::sin(glm::two_pi<float>() * t.Phase);
                rotation = rotation * glm::angleAxis(glm::radians(swing), t.Axis);
                break;
            }
            }
        }
        target->GetTransform().LocalPosition = position;
        target->GetTransform().LocalRotation = rotation;
    }
}

void Animator::OnUpdate()
{
    const GameClock& clock = GetRuntime().Clock();
    Advance(static_cast<float>(IsUsingRealTime ? clock.RealDeltaTime() : clock.DeltaTime()));
}

} // namespace engine
