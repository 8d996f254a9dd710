/*
 * Steps a Runtime through simulated time and checks where animated objects and particles end up.
 * The animator tests switch named tracks with SetBool, run the clock, and then read the target's
 * local transform, often by exact equality, so a track has to land on its end pose and not merely
 * near it. The particle tests share a fixture with one capped emitter and compare its live list
 * before and after a change. Both groups set the clock's time scale to zero to check that motion
 * stops with it.
 */
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A turn by angle a about Y stores sin(a/2) in y and cos(a/2) in w, so doubling the arctangent
// recovers a: at 90 degrees y and w are equal, atan2 gives 45, doubled 90. It holds for pure Y
// rotations, which is what the door track makes.
float AngleAboutY(const Quat& q) { return glm::degrees(2.0f * std::atan2(q.y, q.w)); }

} // namespace

TEST(Animator, DoorSwingsOpenToExactlyItsAngleAndBackShut)
{
    Runtime rt;
    SceneObject& bus = rt.CreateObject("Bus");
    SceneObject& door = bus.CreateChild("Door");
    const Quat closed = door.GetTransform().LocalRotation;
    auto& anim = bus.AddComponent<Animator>();
    anim.AddRotationTrack("DoorOpen", &door, {0, 1, 0}, 90.0f, 180.0f);   // half a second

    anim.SetBool("DoorOpen", true);
    // At constant speed a quarter second gives 45 degrees. The wide band asks just that the door
    // is between its two ends, so frame length and easing do not matter.
    rt.RunFor(0.25);
    float midway = AngleAboutY(door.GetTransform().LocalRotation);
    EXPECT_GT(midway, 10.0f);
    EXPECT_LT(midway, 80.0f);
    rt.RunFor(0.5);
    EXPECT_TRUE(anim.IsSettled());
    EXPECT_EQ(door.GetTransform().LocalRotation, glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));

    anim.SetBool("DoorOpen", false);
    rt.RunFor(1.0);
    EXPECT_EQ(door.GetTransform().LocalRotation, closed);
    EXPECT_FALSE(anim.GetBool("DoorOpen"));
}

TEST(Animator, FrozenClockHoldsEveryTrackAndRealTimeOnesStillMove)
{
    Runtime rt;
    SceneObject& gate = rt.CreateObject("Gate");
    auto& anim = gate.AddComponent<Animator>();
    // With a null target the track moves the animator's own object, which is why the gate's
    // position is checked below.
    anim.AddOffsetTrack("GateOpen", nullptr, {0, 2, 0}, 4.0f);
    rt.Frame(0.016);   // the first frame covers creation

    rt.Clock().SetTimeScale(0.0);
    anim.SetBool("GateOpen", true);
    rt.RunFor(2.0);
    EXPECT_EQ(gate.GetTransform().LocalPosition, Vec3(0.0f));
    // Holding still is not the same as being settled: the track still has its whole 2 units to go.
    EXPECT_FALSE(anim.IsSettled());

    anim.IsUsingRealTime = true;   // a menu animation that plays while paused
    // The earlier SetBool is still pending, so the gate completes its move without being told
    // again.
    rt.RunFor(1.0);
    EXPECT_EQ(gate.GetTransform().LocalPosition, Vec3(0, 2, 0));
}

TEST(Animator, WalkCycleSwingsWhileOnAndComesToRestWhenOff)
{
    Runtime rt;
    SceneObject& body = rt.CreateObject("Passenger");
    SceneObject& leg = body.CreateChild("LeftLeg");
    auto& anim = body.AddComponent<Animator>();
    anim.AddCycleTrack("Walk", &leg, {1, 0, 0}, 30.0f, 2.0f);
    anim.AddOffsetTrack("Sit", &leg, {0, -0.4f, 0.2f}, 1.0f);

    anim.SetBool("Walk", true);
    float widest = 0.0f;
    // Sixty frames make one second. The angle is sampled after each one and the largest kept, so
    // an overshoot in a single frame would show, while the 25 degree floor allows for samples that
    // miss the exact peak.
    for (int i = 0; i < 60; ++i) {
        rt.Frame(1.0 / 60.0);
        const Quat& q = leg.GetTransform().LocalRotation;
        widest = std::max(widest, std::fabs(glm::degrees(2.0f * std::atan2(q.x, q.w))));
    }
    EXPECT_GT(widest, 25.0f);
    EXPECT_LE(widest, 30.0f + 1e-3f);

    // Both tracks drive the same leg, one its rotation and the other its position, so stopping the
    // walk must restore the rotation without disturbing the sitting offset.
    anim.SetBool("Walk", false);
    anim.SetBool("Sit", true);
    rt.RunFor(1.0);
    EXPECT_TRUE(anim.IsSettled());
    EXPECT_EQ(leg.GetTransform().LocalRotation, IdentityRotation());
    EXPECT_EQ(leg.GetTransform().LocalPosition, Vec3(0, -0.4f, 0.2f));
}

// At 100 particles a second living 1 s, about 100 would be alive at once, so the cap of 50 is
// reached after roughly half a second. Tests that need more must raise it.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest()
    {
        SceneObject& o = rt.CreateObject("Exhaust");
        emitter = &o.AddComponent<ParticleEmitter>();
        emitter->EmissionRate = 100.0f;
        emitter->Lifetime = 1.0f;
        emitter->SetMaxParticles(50);
    }
    Runtime rt;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleTest, CapIsRespectedAndLoweringItDropsTheOldest)
{
    size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        rt.Frame(1.0 / 60.0);
        most = std::max(most, emitter->Particles().size());
    }
    EXPECT_EQ(most, 50u);
    // The newest particle is at the back of the list. If its age is unchanged after the cut to 10,
    // the removals came from the front.
    float youngest = emitter->Particles().back().Age;
    emitter->SetMaxParticles(10);
    ASSERT_EQ(emitter->Particles().size(), 10u);
    EXPECT_EQ(emitter->Particles().back().Age, youngest);
}

TEST_F(ParticleTest, StoppedEmitterMakesNoMoreAndIsEmptyAfterALifetime)
{
    rt.RunFor(0.3);
    emitter->Stop();
    size_t left = emitter->Particles().size();
    ASSERT_GT(left, 0u);
    rt.Frame(1.0 / 60.0);
    EXPECT_LE(emitter->Particles().size(), left);
    // Together with the frame before, this outlasts the 1 s lifetime of even the last particle
    // emitted before Stop.
    rt.RunFor(1.05);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(ParticleTest, FrozenClockFreezesTheParticles)
{
    emitter->Gravity = {0, -9.81f, 0};
    rt.RunFor(0.2);
    // A copy, because the emitter's own list is what the later frames would change.
    auto before = emitter->Particles();
    rt.Clock().SetTimeScale(0.0);
    // A full lifetime passes in real time, so particles that still aged would vanish and fail the
    // size check.
    rt.RunFor(1.0);
    ASSERT_EQ(emitter->Particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(emitter->Particles()[i].Position, before[i].Position);
}

TEST_F(ParticleTest, SameSeedSameParticlesAndSnowStaysInItsBoxOverTheTarget)
{
    SceneObject& bus = rt.CreateObject("Bus");
    bus.GetTransform().LocalPosition = {500, 0, -40};
    auto setUp = [&](ParticleEmitter& e) {
        e.Shape = EmitterShape::Box;
        e.BoxSize = {40, 2, 40};
        e.StartSpeed = 0.0f;
        e.FollowTarget = bus.Weak();
        e.FollowOffset = {0, 20, 0};
        e.SetSeed(7);
    };
    setUp(*emitter);
    auto& twin = rt.CreateObject("Twin").AddComponent<ParticleEmitter>();
    // Rate, lifetime and cap must match the fixture's emitter, or equal seeds would not give equal
    // lists.
    twin.EmissionRate = 100.0f;
    twin.Lifetime = 1.0f;
    twin.SetMaxParticles(50);
    setUp(twin);
    rt.RunFor(0.5);

    ASSERT_EQ(emitter->Particles().size(), twin.Particles().size());
    for (size_t i = 0; i < twin.Particles().size(); ++i)
        EXPECT_EQ(emitter->Particles()[i].Position, twin.Particles()[i].Position);
    // The tolerances are half the box size on each axis, round the bus's position plus the offset:
    // 500, 0 + 20 and -40.
    for (const Particle& p : emitter->Particles()) {
        EXPECT_NEAR(p.Position.x, 500.0f, 20.0f);
        EXPECT_NEAR(p.Position.y, 20.0f, 1.0f);
        EXPECT_NEAR(p.Position.z, -40.0f, 20.0f);
    }
}

TEST_F(ParticleTest, APrewarmedEmitterIsFullFromItsFirstFrameAndAgainWhenPlayedAnew)
{
    emitter->Gravity = {0, -5.0f, 0};   // up at 1 m/s, back through the start after 0.4 s
    // Raised from 50 so that the expected 100 particles are not cut short.
    emitter->SetMaxParticles(1000);
    emitter->IsPrewarmed = true;
    rt.Frame(1.0 / 60.0);
    // A whole lifetime's worth at once, of every age: some have fallen far.
    EXPECT_NEAR(static_cast<float>(emitter->Particles().size()), emitter->EmissionRate * emitter->Lifetime, 3.0f);
    float lowest = 0.0f;
    for (const Particle& p : emitter->Particles())
        lowest = std::min(lowest, p.Position.y);
    // Height at age t is t - 2.5t², which passes -0.5 at about 0.69 s and reaches -1.5 at 1 s, so
    // the oldest third or so should lie below this.
    EXPECT_LT(lowest, -0.5f);
    const size_t full = emitter->Particles().size();
    rt.Frame(1.0 / 60.0);
    EXPECT_NEAR(static_cast<float>(emitter->Particles().size()), static_cast<float>(full), 3.0f) << "warmed once, not every frame";

    emitter->Stop();
    emitter->Clear();
    rt.Clock().SetTimeScale(0.0);
    emitter->Play();
    rt.Frame(1.0 / 60.0);
    EXPECT_TRUE(emitter->Particles().empty()) << "nothing moves on a frozen clock, warming included";
    // The warming asked for by Play was held back, not lost: it happens on the first frame in
    // which time moves.
    rt.Clock().SetTimeScale(1.0);
    rt.Frame(1.0 / 60.0);
    EXPECT_NEAR(static_cast<float>(emitter->Particles().size()), static_cast<float>(full), 3.0f);
}
