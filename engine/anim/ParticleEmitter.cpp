#include "engine/anim/ParticleEmitter.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void ParticleEmitter::Play()
{
    if (!isPlaying_) {
        emitDebt_ = 0.0f;
        isWarm_ = false;
    }
    isPlaying_ = true;
}

void ParticleEmitter::Stop() { isPlaying_ = false; }

void ParticleEmitter::SetMaxParticles(int max)
{
    maxParticles_ = std::max(0, max);
    TrimToCap();
}

void ParticleEmitter::SetSeed(uint32_t seed) { rng_.seed(seed); }

void ParticleEmitter::TrimToCap()
{
    // Particles are kept oldest first, so the oldest go.
    if (particles_.size() > static_cast<size_t>(maxParticles_))
        particles_.erase(particles_.begin(), particles_.end() - maxParticles_);
}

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
    float cosTheta = 1.0f - Random01() * (1.0f - std::cos(half));
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = glm::two_pi<float>() * Random01();
    Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(helper, axis));
    Vec3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

void ParticleEmitter::Spawn()
{
    Vec3 local(0.0f);
    if (Shape == EmitterShape::Box)
        local = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * BoxSize;
    Vec3 dir = RandomDirection();
    Particle p;
    p.Lifetime = std::max(Lifetime, 1e-3f);
    p.Size = StartSize;
    p.Color = StartColor;
    const Transform& t = GetTransform();
    if (Space == ParticleSpace::World) {
        p.LocalPosition = t.TransformPoint(local);
        p.Velocity = t.Rotation() * dir * StartSpeed;
    } else {
        p.LocalPosition = local;
        p.Velocity = dir * StartSpeed;
    }
    p.Position = Space == ParticleSpace::World ? p.LocalPosition : t.TransformPoint(local);
    particles_.push_back(p);
}

void ParticleEmitter::Emit(int count)
{
    for (int i = 0; i < count && particles_.size() < static_cast<size_t>(maxParticles_); ++i)
        Spawn();
}

void ParticleEmitter::Simulate(float seconds)
{
    if (!(seconds > 0.0f))
        return;
    TrimToCap();
    for (Particle& p : particles_) {
        p.Age += seconds;
        p.Velocity += Gravity * seconds;
        p.LocalPosition += p.Velocity * seconds;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.Age >= p.Lifetime; }),
                     particles_.end());
    const Transform& t = GetTransform();
    for (Particle& p : particles_) {
        float k = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
        p.Size = StartSize + (EndSize - StartSize) * k;
        p.Color = StartColor + (EndColor - StartColor) * k;
        p.Position = Space == ParticleSpace::World ? p.LocalPosition : t.TransformPoint(p.LocalPosition);
    }

    if (isPlaying_ && EmissionRate > 0.0f) {
        emitDebt_ += EmissionRate * seconds;
        int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        // What does not fit under the cap is not owed later: no burst when room frees up.
        Emit(due);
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
    FollowIfAsked();
    const float dt = static_cast<float>(GetRuntime().Clock().DeltaTime());
    if (IsPrewarmed && isPlaying_ && !isWarm_ && dt > 0.0f) {
        isWarm_ = true;
        constexpr float Step = 0.1f;
        for (float t = 0.0f; t < Lifetime; t += Step)
            Simulate(Step);
    }
    Simulate(dt);
}

} // namespace engine
