// Static colliders follow their objects however the pose changes (a field
// written directly, a parent moved or turned, a new parent), from the next
// physics step on; bodies and triggers meet them where they now are.
#include "PhysicsTestScene.h"

#include "engine/Behaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using namespace physics_test;

namespace {

constexpr double Step = 0.02;

struct MoveCase {
    std::string Name;
    // Moves the wall (a 1 m box at the holder's origin) to world z = 5.
    std::function<void(SceneObject& holder, SceneObject& wall, SceneObject& elsewhere)> Move;
};

class SceneryMove : public ::testing::TestWithParam<MoveCase> {};

float HitZ(Runtime& rt)
{
    RaycastHit hit;
    if (!rt.Physics().RaycastScenery(Vec3(0, 0, -20), Vec3(0, 0, 1), 40, hit))
        return 1e9f;
    return hit.Point.z;
}

} // namespace

TEST_P(SceneryMove, IsPickedUpAtTheNextStep)
{
    Runtime rt;
    SceneObject& holder = rt.CreateObject("Holder");
    SceneObject& wall = holder.CreateChild("Wall");
    wall.AddComponent<BoxCollider>(Vec3(1.0f));
    SceneObject& elsewhere = rt.CreateObject("Elsewhere");
    elsewhere.GetTransform().LocalPosition = Vec3(0, 0, 5);
    rt.RunFor(0.1, Step);
    ASSERT_NEAR(HitZ(rt), -0.5f, 0.01f);

    GetParam().Move(holder, wall, elsewhere);
    EXPECT_NEAR(HitZ(rt), -0.5f, 0.01f) << "not before the step";
    rt.Frame(Step);
    EXPECT_NEAR(HitZ(rt), 4.5f, 0.01f);
    // And it stays there once it rests again.
    rt.RunFor(0.2, Step);
    EXPECT_NEAR(HitZ(rt), 4.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SceneryMove,
    ::testing::Values(
        MoveCase{"OwnField", [](SceneObject&, SceneObject& wall, SceneObject&) { wall.GetTransform().LocalPosition.z = 5.0f; }},
        MoveCase{"ParentField", [](SceneObject& holder, SceneObject&, SceneObject&) { holder.GetTransform().LocalPosition.z = 5.0f; }},
        MoveCase{"ParentTurned",
                 [](SceneObject& holder, SceneObject& wall, SceneObject&) {
                     // Laid out 5 m along the holder's X first, where the ray does not pass.
                     wall.GetTransform().LocalPosition = Vec3(5, 0, 0);
                     holder.GetTransform().LocalRotation = HeadingDegrees(-90);
                 }},
        MoveCase{"NewParent", [](SceneObject&, SceneObject& wall, SceneObject& elsewhere) { wall.SetParent(&elsewhere, false); }},
        MoveCase{"WorldSetter", [](SceneObject&, SceneObject& wall, SceneObject&) { wall.GetTransform().SetPosition(Vec3(0, 0, 5)); }}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.Name; });

TEST(SceneryMove, BodiesAndTriggersMeetSceneryWhereItNowIs)
{
    Runtime rt;
    // A box resting on a platform; the platform is slid away by its parent.
    SceneObject& holder = rt.CreateObject("Holder");
    SceneObject& platform = holder.CreateChild("Platform");
    platform.AddComponent<BoxCollider>(Vec3(4, 1, 4), Vec3(0, -0.5f, 0));
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 0.5f, 0));
    rt.RunFor(1.0, Step);
    ASSERT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
    holder.GetTransform().LocalPosition.x = 20.0f;
    rt.RunFor(0.5, Step);
    EXPECT_LT(box.GetTransform().Position().y, -0.3f) << "the box falls once its support has gone";

    // A trigger carried on a moving parent reaches a parked kinematic box.
    struct Count : Behaviour {
        int Enters = 0;
        void OnTriggerEnter(Collider&) override { ++Enters; }
    };
    SceneObject& parked = MakeBox(rt, "Parked", Vec3(0, 50, 10));
    parked.GetComponent<PhysicsBody>()->SetKinematic(true);
    SceneObject& carrier = rt.CreateObject("Carrier");
    carrier.GetTransform().LocalPosition = Vec3(0, 50, 0);
    SceneObject& volume = carrier.CreateChild("Volume");
    auto& trigger = volume.AddComponent<BoxCollider>(Vec3(2.0f));
    trigger.IsTrigger = true;
    trigger.Refresh();
    Count& count = volume.AddComponent<Count>();
    for (int i = 0; i < 5; ++i) {
        carrier.GetTransform().LocalPosition.z += 1.0f;
        rt.Frame(Step);
    }
    EXPECT_EQ(count.Enters, 0);
    for (int i = 0; i < 5; ++i) {
        carrier.GetTransform().LocalPosition.z += 1.0f;
        rt.Frame(Step);
    }
    EXPECT_EQ(count.Enters, 1);
}
