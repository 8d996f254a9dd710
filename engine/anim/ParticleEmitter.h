#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"
#include "engine/anim/Particle.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class SceneObject;

enum class ParticleSpace { World, Local };
enum class EmitterShape { Point, Box };

// Spawns and moves particles on game time with its own seeded random
// numbers, so a run is the same every time; the front end only draws
// Particles(). Snowfall is a box over an area that follows a target (the
// bus), exhaust smoke a point at the pipe with a narrow cone.
//
// Simulated for each frame's game time, at the pose the emitter had after
// the game moved things that frame (OnLateUpdate). The work is done lazily:
// OnLateUpdate only notes the frame's time and pose, and the frames are
// played when something looks at the particles (the front end drawing
// them, Particles, IsAlive) or changes how they are made (Play, Stop, Emit,
// the cap, the seed). Looked at every frame, the particles are exactly what
// simulating every frame gives; unseen for longer than a Lifetime, only the
// last Lifetime of frames is played, since nothing older can still be alive.
// The public fields are read when the frames are played.
// Nothing happens while the time scale is 0.
class ParticleEmitter : public Behaviour {
public:
    float EmissionRate = 10.0f;      // particles per second
    float Lifetime = 2.0f;           // seconds
    float StartSpeed = 1.0f;         // metres per second along the cone
    Vec3 Direction{0, 1, 0};         // in the emitter's space
    float ConeAngleDegrees = 15.0f;  // full angle of the cone round Direction
    float StartSize = 0.2f;
    float EndSize = 0.4f;
    Vec4 StartColor{1.0f};
    Vec4 EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Acceleration in the simulation space's axes (world: (0, -9.81, 0) falls).
    Vec3 Gravity{0.0f};
    ParticleSpace Space = ParticleSpace::World;
    EmitterShape Shape = EmitterShape::Point;
    Vec3 BoxSize{1.0f};              // full size of the box shape, centred on the emitter
    // When set, the emitter keeps itself at this object's position plus FollowOffset.
    WeakRef<SceneObject> FollowTarget;
    Vec3 FollowOffset{0.0f};
    bool IsPlayingOnCreate = true;
    // Starts as if it had been playing for a whole Lifetime already, so
    // snow is falling everywhere from the first frame it is shown.
    bool IsPrewarmed = false;

    void Play();
    // Stops emitting; particles already out live out their life.
    void Stop();
    void Clear();
    bool IsPlaying() const { return isPlaying_; }
    // Playing or still showing particles.
    bool IsAlive() const;

    int GetMaxParticles() const { return maxParticles_; }
    // Lowering the cap drops the oldest particles beyond it at once.
    void SetMaxParticles(int max);
    void SetSeed(uint32_t seed);

    // Spawns up to count particles now, within the cap.
    void Emit(int count);
    // Moves the simulation on now, at the emitter's current pose, after
    // playing the frames not played yet.
    void Simulate(float seconds);
    const std::vector<Particle>& Particles() const;

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    // One frame noted by OnLateUpdate and not yet simulated.
    struct PendingFrame {
        float Seconds = 0.0f;
        Mat4 World{1.0f};
        Quat Rotation = IdentityRotation();
    };

    float Random01();
    Vec3 RandomDirection();
    void Spawn(const PendingFrame& pose);
    void TrimToCap();
    void FollowIfAsked();
    PendingFrame CurrentPose(float seconds) const;
    void Note(float seconds);
    void Advance(const PendingFrame& frame);
    // Plays the noted frames; const because looking at the particles does it.
    void CatchUp() const;
    void CatchUpNow();

    std::vector<PendingFrame> pending_;   // from pendingHead_ on; those before it were dropped
    size_t pendingHead_ = 0;
    float pendingSeconds_ = 0.0f;
    bool isPendingCut_ = false;   // older frames were dropped: every particle is gone
    std::vector<Particle> particles_;
    int maxParticles_ = 100;
    bool isPlaying_ = false;
    bool isWarm_ = false;
    float emitDebt_ = 0.0f;
    std::mt19937 rng_{1u};
};

} // namespace engine
