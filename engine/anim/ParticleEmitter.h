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
// Simulated in OnLateUpdate, after the game has moved things this frame.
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
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return isPlaying_; }
    // Playing or still showing particles.
    bool IsAlive() const { return isPlaying_ || !particles_.empty(); }

    int GetMaxParticles() const { return maxParticles_; }
    // Lowering the cap drops the oldest particles beyond it at once.
    void SetMaxParticles(int max);
    void SetSeed(uint32_t seed);

    // Spawns up to count particles now, within the cap.
    void Emit(int count);
    // Moves the simulation on; OnLateUpdate calls it with the frame's game time.
    void Simulate(float seconds);
    const std::vector<Particle>& Particles() const { return particles_; }

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    float Random01();
    Vec3 RandomDirection();
    void Spawn();
    void TrimToCap();
    void FollowIfAsked();

    std::vector<Particle> particles_;
    int maxParticles_ = 100;
    bool isPlaying_ = false;
    bool isWarm_ = false;
    float emitDebt_ = 0.0f;
    std::mt19937 rng_{1u};
};

} // namespace engine
