// A body asleep on the ground (a waiting passenger): the world stops testing
// what cannot have changed, and must notice at once whatever does change:
// the body taken somewhere else, a trigger volume moved off it or onto it,
// the ground under it gone.
#include "PhysicsTestScene.h"

#include "engine/Behaviour.h"
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using namespace physics_test;

namespace {

constexpr double Step = 0.02;

class StayCounter : public Behaviour {
public:
    int Enters = 0, Stays = 0, Leaves = 0;
    void OnTriggerEnter(Collider&) override { ++Enters; }
    void OnTriggerStay(Collider&) override { ++Stays; }
    void OnTriggerLeave(Collider&) override { ++Leaves; }
};

bool IsAsleep(SceneObject& o)
{
    return o.GetComponent<PhysicsBody>()->Native()->getActivationState() == ISLAND_SLEEPING;
}

// A capsule standing on the ground until Bullet puts it to sleep.
struct RestingScene {
    Runtime rt;
    SceneObject& Ground;
    SceneObject& Figure = rt.CreateObject("Figure");

    explicit RestingScene(bool meshGround) : Ground(MakeGround(rt, meshGround))
    {
        Figure.GetTransform().LocalPosition = Vec3(0, 0.9f, 0);
        Figure.AddComponent<CapsuleCollider>(0.25f, 1.8f);
        auto& body = Figure.AddComponent<PhysicsBody>();
        body.Mass = 70.0f;
        body.SetFreezeRotation(true);
    }
    bool SettleAsleep()
    {
        for (int i = 0; i < 500 && !IsAsleep(Figure); ++i)
            rt.Frame(Step);
        return IsAsleep(Figure);
    }
};

class RestingBody : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RestingBody, TakenElsewhereWhileAsleepItFallsAndRestsThere)
{
    RestingScene s(GetParam());
    ASSERT_TRUE(s.SettleAsleep());
    const float restY = s.Figure.GetTransform().LocalPosition.y;
    // Asleep, it stays exactly where it is, step after step.
    const Vec3 asleepAt = s.Figure.GetTransform().LocalPosition;
    s.rt.RunFor(0.5, Step);
    EXPECT_EQ(s.Figure.GetTransform().LocalPosition, asleepAt);

    s.Figure.GetTransform().LocalPosition = Vec3(10, 2, -5);
    s.rt.Frame(Step);
    EXPECT_NEAR(s.Figure.GetTransform().LocalPosition.x, 10.0f, 1e-4f) << "the game's pose wins over the remembered one";
    EXPECT_LT(s.Figure.GetTransform().LocalPosition.y, 2.0f) << "awake again, it falls";
    ASSERT_TRUE(s.SettleAsleep());
    EXPECT_NEAR(s.Figure.GetTransform().LocalPosition.y, restY, 0.02f) << "on the ground there, not held by the old contacts";
    EXPECT_NEAR(s.Figure.GetTransform().LocalPosition.z, -5.0f, 1e-3f);
}

TEST_P(RestingBody, ATriggerMovedOffItAndBackLeavesAndEntersAgain)
{
    RestingScene s(GetParam());
    SceneObject& volume = s.rt.CreateObject("Stop");
    volume.GetTransform().LocalPosition = Vec3(0, 1, 0);
    volume.AddComponent<BoxCollider>(Vec3(3.0f)).IsTrigger = true;
    auto& log = volume.AddComponent<StayCounter>();
    ASSERT_TRUE(s.SettleAsleep());
    ASSERT_EQ(log.Enters, 1);
    const int stays = log.Stays;
    s.rt.RunFor(0.2, Step);
    EXPECT_EQ(log.Stays, stays + 10) << "reported on every step while it sleeps inside";
    EXPECT_EQ(log.Leaves, 0);

    volume.GetTransform().LocalPosition = Vec3(20, 1, 0);
    s.rt.RunFor(0.1, Step);
    EXPECT_EQ(log.Leaves, 1);
    EXPECT_TRUE(IsAsleep(s.Figure)) << "a volume moving does not wake it";
    volume.GetTransform().LocalPosition = Vec3(0, 1, 0);
    s.rt.RunFor(0.1, Step);
    EXPECT_EQ(log.Enters, 2);

    // Turned and moved so that its bounds still take the figure in but the
    // box itself misses it: only the exact test can tell.
    volume.GetComponent<BoxCollider>()->SetSize(Vec3(1, 3, 1));
    volume.GetTransform().LocalRotation = HeadingDegrees(45);
    volume.GetTransform().LocalPosition = Vec3(0.9f, 1, 0.9f);
    s.rt.RunFor(0.1, Step);
    EXPECT_EQ(log.Leaves, 2);
    volume.GetTransform().LocalPosition = Vec3(0.5f, 1, 0.5f);
    s.rt.RunFor(0.1, Step);
    EXPECT_EQ(log.Enters, 3) << "and nudged back onto it, it is in again";
}

TEST_P(RestingBody, TheGroundTakenAwayLeavesNoContactBehind)
{
    RestingScene s(GetParam());
    ASSERT_TRUE(s.SettleAsleep());
    s.Ground.SetActive(false);
    // Bullet does not wake a sleeper for scenery that goes; a push does.
    s.Figure.GetComponent<PhysicsBody>()->AddImpulse(Vec3(0, 1, 0));
    s.rt.RunFor(1.0, Step);
    EXPECT_LT(s.Figure.GetTransform().LocalPosition.y, -1.0f) << "nothing holds it up any more";
}

INSTANTIATE_TEST_SUITE_P(Ground, RestingBody, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mesh" : "Box"; });
