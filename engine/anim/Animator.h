#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// Simple motion driven by named boolean flags: a door swings open while
// "DoorOpen" is true and shut when it is false, a gate arm lifts on
// "GateOpen", a passenger's legs swing while "Walk" is true.
//
// Each track moves one target (null: the animator's own object) relative to
// the pose the target had when the track was added. Tracks on the same
// target add up. Motion is eased and ends exactly on the end value. It runs
// on game time in OnUpdate, so it holds still while the time scale is 0
// (unless IsUsingRealTime). A target is only written while one of its
// tracks is moving, so a resting animator leaves its targets alone.
class Animator : public Behaviour {
public:
    // Seconds a cycle takes to fade in when its flag turns on, and out when it turns off.
    static constexpr float CycleBlendSeconds = 0.2f;

    bool IsUsingRealTime = false;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Turns about a local axis between 0 (flag false) and degreesWhenTrue.
    void AddRotationTrack(const std::string& flag, SceneObject* target, Vec3 axis, float degreesWhenTrue,
                          float degreesPerSecond);
    // Moves by a local offset between 0 (flag false) and offsetWhenTrue, at speed units per second.
    void AddOffsetTrack(const std::string& flag, SceneObject* target, Vec3 offsetWhenTrue, float speed);
    // Swings back and forth about a local axis while the flag is true.
    void AddCycleTrack(const std::string& flag, SceneObject* target, Vec3 axis, float amplitudeDegrees,
                       float frequencyHz);

    // Jumps every track to where its flag says it should end (a door that starts open).
    void Settle();
    // True when no track is moving.
    bool IsSettled() const;
    // Takes the targets' current poses as the new rest poses.
    void Rebase();
    // Moves every track on by some seconds; OnUpdate calls it with the frame's time.
    void Advance(float seconds);

    void OnUpdate() override;

private:
    enum class TrackKind { Rotation, Offset, Cycle };
    struct Pose {
        WeakRef<SceneObject> Target;
        Vec3 BasePosition{0.0f};
        Quat BaseRotation = IdentityRotation();
    };
    struct Track {
        TrackKind Kind;
        size_t FlagSlot;   // into flagValues_
        size_t PoseIndex;
        Vec3 Axis{0, 1, 0};
        Vec3 Offset{0.0f};
        float Degrees = 0.0f;
        float Rate = 0.0f;        // progress per second (0..1), or cycles per second
        float Progress = 0.0f;    // 0..1 towards the flag-true end; the blend weight for a cycle
        float Phase = 0.0f;       // cycles only, 0..1
    };

    size_t PoseFor(SceneObject* target);
    // The flag's slot, made (false) if the flag has none yet.
    size_t FlagSlotFor(const std::string& name);
    void Apply(const std::vector<bool>& dirtyPoses);
    bool IsTrackSettled(const Track& t) const;

    // Each flag named so far, set or read by a track, has a slot: the
    // tracks read their flags by slot on every frame, not by name.
    std::map<std::string, size_t> flagSlots_;
    std::vector<bool> flagValues_;
    std::vector<Pose> poses_;
    std::vector<Track> tracks_;
};

} // namespace engine
