/*
 * Simulates particles lazily from a list of noted frames. OnLateUpdate stores each frame's time
 * and pose, and calls that read or change the particles first play that list in order through
 * Advance. Advance moves and ages particles, removes the expired, updates their look and then
 * spawns new ones. Methods that change a setting must catch up before the change, or frames from
 * before it would be played under the new value. Random numbers are drawn as particles spawn, so
 * the same seed needs the same sequence of spawns to repeat a run.
 */
#include "engine/anim/ParticleEmitter.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void ParticleEmitter::Play()
{
    CatchUpNow();
    // Calling this while playing changes nothing. A real start drops the leftover fraction of a
    // particle and lets prewarming happen again.
    if (!isPlaying_) {
        emitDebt_ = 0.0f;
        isWarm_ = false;
    }
    isPlaying_ = true;
}

void ParticleEmitter::Stop()
{
    // Frames noted while playing must still emit, so they are played before the flag drops.
    CatchUpNow();
    isPlaying_ = false;
}

void ParticleEmitter::Clear()
{
    // Otherwise the noted frames would spawn particles after the clear.
    CatchUpNow();
    particles_.clear();
}

bool ParticleEmitter::IsAlive() const
{
    // The last particles may have expired in frames not played yet.
    CatchUp();
    return isPlaying_ || !particles_.empty();
}

const std::vector<Particle>& ParticleEmitter::Particles() const
{
    CatchUp();
    return particles_;
}

void ParticleEmitter::SetMaxParticles(int max)
{
    CatchUpNow();
    // A negative cap would turn into a huge number when cast to size_t.
    maxParticles_ = std::max(0, max);
    TrimToCap();
}

void ParticleEmitter::SetSeed(uint32_t seed)
{
    // Earlier frames still draw from the old sequence.
    CatchUpNow();
    rng_.seed(seed);
}

void ParticleEmitter::TrimToCap()
{
    // Particles are kept oldest first, so the oldest go.
    if (particles_.size() > static_cast<size_t>(maxParticles_))
        particles_.erase(particles_.begin(), particles_.end() - maxParticles_);
}

// Uses the top 24 bits, which a float holds exactly, so the result is at least 0 and always below
// 1.
float ParticleEmitter::Random01()
{
    // Our own mapping from the engine's bits: the standard distributions may
    // differ between library versions, and runs must repeat exactly.
    return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

Vec3 ParticleEmitter::RandomDirection()
{
    Vec3 axis = glm::length(Direction) > 0.0f ? glm::normalize(Direction) : Vec3(0, 1, 0);
    float half = glm::radians(std::clamp(ConeAngleDegrees, 0.0f, 360.0f) * 0.5f);
    // Drawing the cosine evenly spreads directions evenly over the cone's cap; drawing the angle
    // evenly would crowd them at the axis. A full angle of 180 gives cosines from 1 down to 0, a
    // half sphere.
    float cosTheta = 1.0f - Random01() * (1.0f - std::cos(half));
    // Rounding could make this slightly negative, and the root NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = glm::two_pi<float>() * Random01();
    // The helper must not be parallel to the axis, or the cross product is zero and cannot be
    // normalized.
    Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(helper, axis));
    Vec3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

void ParticleEmitter::Spawn(const PendingFrame& pose)
{
    Vec3 local(0.0f);
    // Shifting by half centres the box: with a width of 2, a draw of 0.75 lands at 0.5. A box also
    // uses three more random numbers per particle than a point.
    if (Shape == EmitterShape::Box)
        local = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * BoxSize;
    Vec3 dir = RandomDirection();
    Particle p;
    // Advance divides by the lifetime, so it must stay above zero.
    p.Lifetime = std::max(Lifetime, 1e-3f);
    p.Size = StartSize;
    p.Color = StartColor;
    const Vec3 placed = Vec3(pose.World * Vec4(local, 1.0f));
    if (Space == ParticleSpace::World) {
        p.LocalPosition = placed;
        // Only the rotation is applied, so the emitter's scale does not change the speed. In local
        // space the velocity stays unturned, as the matrix turns the path later.
        p.Velocity = pose.Rotation * dir * StartSpeed;
    } else {
        p.LocalPosition = local;
        p.Velocity = dir * StartSpeed;
    }
    p.Position = placed;
    particles_.push_back(p);
}

void ParticleEmitter::Emit(int count)
{
    CatchUpNow();
    const PendingFrame pose = CurrentPose(0.0f);
    // Works while stopped too. Whatever exceeds the free room is dropped.
    for (int i = 0; i < count && particles_.size() < static_cast<size_t>(maxParticles_); ++i)
        Spawn(pose);
}

ParticleEmitter::PendingFrame ParticleEmitter::CurrentPose(float seconds) const
{
    const Transform& t = GetTransform();
    return PendingFrame{seconds, t.WorldMatrix(), t.Rotation()};
}

void ParticleEmitter::Simulate(float seconds)
{
    CatchUpNow();
    if (seconds > 0.0f)
        Advance(CurrentPose(seconds));
}

void ParticleEmitter::Note(float seconds)
{
    if (!(seconds > 0.0f))
        return;
    pending_.push_back(CurrentPose(seconds));
    pendingSeconds_ += seconds;
    // Frames further back than a lifetime cannot leave a particle alive.
    size_t head = pendingHead_;
    const float keep = std::max(Lifetime, 1e-3f);
    // With a Lifetime of 2 and three frames of 1 second, the first goes, since the other two still
    // cover 2 seconds. The newest frame always stays.
    while (head + 1 < pending_.size() && pendingSeconds_ - pending_[head].Seconds >= keep) {
        pendingSeconds_ -= pending_[head].Seconds;
        ++head;
    }
    if (head > pendingHead_) {
        pendingHead_ = head;
        // Particles from before the cut would outlive their time if only the kept frames were
        // played, so CatchUpNow must clear them.
        isPendingCut_ = true;
    }
    // Dropped frames are only skipped; the list is shifted down once they
    // are the larger part, not on every frame (unseen, an emitter keeps a
    // whole Lifetime of frames, and moving them all each frame was most of
    // its cost).
    if (pendingHead_ > 0 && pendingHead_ * 2 >= pending_.size()) {
        // At least as many entries are removed as are moved.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingHead_));
        pendingHead_ = 0;
    }
}

void ParticleEmitter::CatchUp() const
{
    if (pending_.size() > pendingHead_)
        const_cast<ParticleEmitter*>(this)->CatchUpNow();
}

void ParticleEmitter::CatchUpNow()
{
    // Must come before the playing, which spawns the particles that are to stay.
    if (isPendingCut_)
        particles_.clear();
    isPendingCut_ = false;
    std::vector<PendingFrame> frames;
    // The frames are taken out and the counters reset first, so Advance runs with an empty list.
    frames.swap(pending_);
    const size_t head = pendingHead_;
    pendingHead_ = 0;
    pendingSeconds_ = 0.0f;
    for (size_t i = head; i < frames.size(); ++i)
        Advance(frames[i]);
    // The storage is kept for the next frames (nothing Advance does notes one).
    if (pending_.empty()) {
        frames.clear();
        pending_.swap(frames);
    }
}

void ParticleEmitter::Advance(const PendingFrame& frame)
{
    const float seconds = frame.Seconds;
    TrimToCap();
    for (Particle& p : particles_) {
        p.Age += seconds;
        // Velocity changes before position, so a particle at rest already falls in its first step.
        // Swapping the two would alter every path.
        p.Velocity += Gravity * seconds;
        p.LocalPosition += p.Velocity * seconds;
    }
    // Keeps the order of the survivors, which TrimToCap relies on, and frees room under the cap
    // before spawning.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.Age >= p.Lifetime; }),
                     particles_.end());
    for (Particle& p : particles_) {
        float k = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
        p.Size = StartSize + (EndSize - StartSize) * k;
        p.Color = StartColor + (EndColor - StartColor) * k;
        // Local particles are carried along by the emitter's pose in this frame; world ones stay
        // where they were released.
        p.Position = Space == ParticleSpace::World ? p.LocalPosition : Vec3(frame.World * Vec4(p.LocalPosition, 1.0f));
    }

    if (isPlaying_ && EmissionRate > 0.0f) {
        // Fractions carry over: at 10 per second, a frame of 0.25 seconds owes 2.5, spawns 2 and
        // keeps 0.5, so the next spawns 3.
        emitDebt_ += EmissionRate * seconds;
        int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        // What does not fit under the cap is not owed later: no burst when room frees up.
        for (int i = 0; i < due && particles_.size() < static_cast<size_t>(maxParticles_); ++i)
            Spawn(frame);
    }
}

void ParticleEmitter::FollowIfAsked()
{
    if (SceneObject* target = FollowTarget.Get())
        GetTransform().SetPosition(target->GetTransform().Position() + FollowOffset);
}

void ParticleEmitter::OnCreate()
{
    FollowIfAsked();
    if (IsPlayingOnCreate)
        Play();
}

void ParticleEmitter::OnLateUpdate()
{
    // Must come before Note, which records the emitter's pose.
    FollowIfAsked();
    const float dt = static_cast<float>(GetRuntime().Clock().DeltaTime());
    // Waits for a frame in which time passes, then runs once per start.
    if (IsPrewarmed && isPlaying_ && !isWarm_ && dt > 0.0f) {
        isWarm_ = true;
        constexpr float Step = 0.1f;
        // A Lifetime of 2 notes about 20 steps, all at the current pose and ahead of the real
        // frame.
        for (float t = 0.0f; t < Lifetime; t += Step)
            Note(Step);
    }
    Note(dt);
}

} // namespace engine
