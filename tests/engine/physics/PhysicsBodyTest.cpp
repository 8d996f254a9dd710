/*
 * Builds small scenes in a Runtime, advances them by a set time and checks where bodies,
 * velocities and rays end up. Each test makes its own Runtime, so no scene state passes from one
 * test to the next. Control runs the same way throughout: create objects and add components, let
 * RunFor or Frame carry the simulation on, then read the transform or the PhysicsBody, or cast a
 * ray. Resting heights are worked out from half the collider's height above a ground whose top is
 * at y = 0.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {
constexpr double Step = 0.02;   // one frame of exactly one physics step
}

// The flag goes straight to MakeGround, so one test body holds both kinds of ground to the same
// numbers.
class GroundKind : public ::testing::TestWithParam<bool> {};

TEST_P(GroundKind, BoxFallsAndComesToRestOnTheGround)
{
    Runtime rt;
    MakeGround(rt, GetParam());
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 5, 0));
    auto* body = box.GetComponent<PhysicsBody>();

    rt.RunFor(0.5, Step);
    float y = box.GetTransform().Position().y;
    // Half a second of free fall covers about 1.23 m, down to roughly 3.77. The bound allows for
    // only 0.4 s of it, 5 - 0.78 = 4.22, which leaves slack for how the integrator rounds the
    // first steps.
    EXPECT_LT(y, 5.0f - 0.5f * 9.81f * 0.4f * 0.4f) << "falls under gravity";
    EXPECT_LT(body->GetVelocity().y, -3.0f);

    rt.RunFor(3.0, Step);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body->GetVelocity()), 0.0f, 0.05f);
    // 0.5 s and 3.0 s at 0.02 s a step make 25 + 150 = 175, so no step may be lost or doubled
    // between the two runs.
    EXPECT_EQ(rt.Physics().StepCount(), 175);
}
INSTANTIATE_TEST_SUITE_P(MeshAndBox, GroundKind, ::testing::Values(true, false));

TEST(PhysicsBody, RestsOnAHeightfieldAtTheSampledHeight)
{
    Runtime rt;
    SceneObject& terrain = rt.CreateObject("Terrain");
    // The field extends from its object's corner, so shifting by half of its 100 m puts the middle
    // sample over world x = z = 0.
    terrain.GetTransform().LocalPosition = Vec3(-50, 2, -50);
    std::vector<float> heights(11 * 11);
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x)
            heights[z * 11 + x] = 0.1f * x;   // a slope rising along +X
    auto& field = terrain.AddComponent<HeightfieldCollider>();
    ASSERT_TRUE(field.SetHeights(11, Vec2(100, 100), heights));
    // Three heights can't fill an 11 by 11 grid, which needs 121. The ray below still expects the
    // slope, so a refused call must leave the earlier heights in place.
    EXPECT_FALSE(field.SetHeights(11, Vec2(100, 100), std::vector<float>(3)));

    RaycastHit hit;
    ASSERT_TRUE(rt.Physics().Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 50, hit));
    // World x = 0 is column 5 of the slope, 0.1 * 5 = 0.5, on top of the object's own height of 2.
    EXPECT_NEAR(hit.Point.y, 2.0f + 0.5f, 0.01f) << "the middle of the slope";
    EXPECT_EQ(hit.HitCollider, &field);
}

TEST(PhysicsBody, KinematicSwitchFreezesFollowsTheTransformAndResumes)
{
    Runtime rt;
    MakeGround(rt, true);
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 20, 0));
    auto* body = box.GetComponent<PhysicsBody>();
    rt.RunFor(0.5, Step);
    ASSERT_LT(body->GetVelocity().y, -3.0f);

    body->SetKinematic(true);
    EXPECT_TRUE(body->IsKinematic());
    Vec3 frozen = box.GetTransform().Position();
    rt.RunFor(1.0, Step);
    // Compared exactly, not within a tolerance: while the body is kinematic nothing but code may
    // write the transform, not even a rounding error's worth.
    EXPECT_EQ(box.GetTransform().Position(), frozen);
    EXPECT_EQ(body->GetVelocity(), Vec3(0.0f));

    // Kinematic bodies follow code: a ray finds it where the transform went.
    box.GetTransform().LocalPosition = Vec3(10, 3, 0);
    // A frame runs between writing the transform and casting the ray; the test does not ask for
    // the move to be visible to rays any sooner.
    rt.Frame(Step);
    RaycastHit hit;
    ASSERT_TRUE(rt.Physics().Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.Body, body);
    EXPECT_NEAR(hit.Point.y, 3.5f, 0.01f);

    body->SetKinematic(false);
    // Neither the speed of the fall before the switch nor the jump to x = 10 may come back as
    // velocity; the check on x below would show a sideways leftover.
    EXPECT_EQ(body->GetVelocity(), Vec3(0.0f)) << "resumes from rest";
    rt.RunFor(0.1, Step);
    EXPECT_LT(box.GetTransform().Position().y, 3.0f);
    EXPECT_NEAR(box.GetTransform().Position().x, 10.0f, 1e-3f);
    rt.RunFor(3.0, Step);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(PhysicsBody, CodeMovingADynamicBodyTeleportsItAndChildObjectsGetWorldPoses)
{
    Runtime rt;
    MakeGround(rt, false);
    SceneObject& parent = rt.CreateObject("Parent");
    parent.GetTransform().LocalPosition = Vec3(100, 0, 0);
    parent.GetTransform().LocalRotation = HeadingDegrees(90);
    SceneObject& box = parent.CreateChild("Box");
    box.GetTransform().LocalPosition = Vec3(0, 5, 0);
    box.AddComponent<PhysicsBody>();
    box.AddComponent<BoxCollider>();
    // The ground is 100 m wide; the parent stands outside it, so the box
    // would fall forever unless the teleport below lands it on the ground.
    box.GetTransform().SetPosition(Vec3(0, 2, 0));
    // no
    rt.RunFor(3.0, Step);
    // The parent is turned by 90 degrees and stands at x = 100, so SetPosition has to convert to
    // local space. Had (0, 2, 0) been stored as the local position, the box would be at world x =
    // 100, beyond the ground's edge.
    EXPECT_NEAR(box.GetTransform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(PhysicsBody, CentreOfMassOffsetMovesTheMassNotTheObject)
{
    Runtime rt;
    MakeGround(rt, false);
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
    auto* body = box.GetComponent<PhysicsBody>();
    body->SetCenterOfMassOffset(Vec3(0, -0.4f, 0));
    rt.RunFor(1.0, Step);
    // The mass centre sits 0.4 below the object's origin, only 0.1 above the ground. An offset
    // leaking into the transform would show here as a height near 0.1 or 0.9 instead of 0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box.GetTransform().Up().y, 1.0f, 1e-3f);
}

TEST(PhysicsBody, BoxResizedAtRunTimeChangesContacts)
{
    Runtime rt;
    MakeGround(rt, true);
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 0.5f, 0));
    rt.RunFor(1.0, Step);
    ASSERT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);

    // Growing from 1 m to 3 m around a centre at 0.5 puts the underside at -1, so the solver has
    // to lift the box by a full metre.
    box.GetComponent<BoxCollider>()->SetSize(Vec3(3, 3, 3));
    rt.RunFor(2.0, Step);
    EXPECT_NEAR(box.GetTransform().Position().y, 1.5f, 0.05f) << "the bigger box is pushed out of the ground";

    // A static box shrunk at run time lets a ray through where it was.
    SceneObject& wall = rt.CreateObject("Wall");
    wall.GetTransform().LocalPosition = Vec3(20, 1, 0);
    auto& wallBox = wall.AddComponent<BoxCollider>(Vec3(1, 2, 10));
    RaycastHit hit;
    ASSERT_TRUE(rt.Physics().Raycast(Vec3(10, 1, 4), Vec3(1, 0, 0), 20, hit));
    EXPECT_EQ(hit.HitCollider, &wallBox);
    // At 10 m deep the wall spans z = -5 to 5 and stops the ray at z = 4; at 2 m it spans -1 to 1
    // and the ray misses. No frame runs in between, so SetSize must reach the ray queries at once.
    wallBox.SetSize(Vec3(1, 2, 2));
    EXPECT_FALSE(rt.Physics().Raycast(Vec3(10, 1, 4), Vec3(1, 0, 0), 20, hit));
}

TEST(PhysicsBody, CollidersOnChildrenFormOneCompoundAndLeaveWithTheirObjects)
{
    Runtime rt;
    MakeGround(rt, false);
    SceneObject& root = rt.CreateObject("Root");
    root.GetTransform().LocalPosition = Vec3(0, 3, 0);
    // The collider comes first: it is static until the body arrives.
    SceneObject& left = root.CreateChild("Left");
    left.GetTransform().LocalPosition = Vec3(-2, 0, 0);
    left.AddComponent<BoxCollider>();
    auto& body = root.AddComponent<PhysicsBody>();
    SceneObject& right = root.CreateChild("Right");
    right.GetTransform().LocalPosition = Vec3(2, 0, 0);
    right.AddComponent<BoxCollider>();
    // One collider was there before the body and one came after it; both orders must end up in the
    // same body.
    EXPECT_EQ(body.Colliders().size(), 2u);
    rt.RunFor(2.0, Step);
    EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root.GetTransform().Up().y, 1.0f, 1e-3f) << "rests level on both feet";

    right.SetActive(false);
    EXPECT_EQ(body.Colliders().size(), 1u);
    rt.Destroy(left);
    // Destroying is followed by a frame before the list is read, whereas SetActive above and below
    // is expected to change it immediately.
    rt.Frame(Step);
    EXPECT_TRUE(body.Colliders().empty());
    right.SetActive(true);
    EXPECT_EQ(body.Colliders().size(), 1u);

    // With the body gone the remaining collider is static scenery.
    rt.Destroy(body);
    rt.Frame(Step);
    RaycastHit hit;
    // The ray starts from wherever the right box came to rest, so the check does not depend on its
    // exact position.
    ASSERT_TRUE(rt.Physics().Raycast(right.GetTransform().Position() + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.HitCollider, right.GetComponent<Collider>());
    EXPECT_EQ(hit.Body, nullptr);
}

// Which layers collide: a capsule dropped on a box of another layer.
struct LayerCase {
    int BoxLayer;
    bool MakeCollide;   // switch Vehicle/Passenger on first
    // The expected outcome: true if the capsule stays on the box, false if it falls through.
    bool Rests;
};
class LayerMatrix : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerMatrix, PassengerCapsuleOnABox)
{
    Runtime rt;
    // The pair is switched on before either object exists, so this does not cover a change made
    // under bodies already touching.
    if (GetParam().MakeCollide)
        rt.Physics().SetLayersCollide(PhysicsLayer::Vehicle, PhysicsLayer::Passenger, true);
    SceneObject& block = rt.CreateObject("Block");
    block.AddComponent<BoxCollider>(Vec3(4, 1, 4)).Layer = GetParam().BoxLayer;

    SceneObject& passenger = rt.CreateObject("Passenger");
    passenger.GetTransform().LocalPosition = Vec3(0, 2, 0);
    auto& body = passenger.AddComponent<PhysicsBody>();
    // Keeps the capsule upright, so that its resting height is half of 1.8; lying on its side it
    // would rest only 0.3 above the box.
    body.SetFreezeRotation(true);
    passenger.AddComponent<CapsuleCollider>(0.3f, 1.8f).Layer = PhysicsLayer::Passenger;
    // There is no ground under the box. A capsule that passes through falls about 11 m in 1.5 s,
    // far below the -2 asked for, while one that rests stays at 0.5 + 0.9 = 1.4.
    rt.RunFor(1.5, Step);
    float y = passenger.GetTransform().Position().y;
    if (GetParam().Rests)
        EXPECT_NEAR(y, 0.5f + 0.9f, 0.05f);
    else
        EXPECT_LT(y, -2.0f);
}
INSTANTIATE_TEST_SUITE_P(Layers, LayerMatrix,
                         ::testing::Values(LayerCase{PhysicsLayer::Default, false, true}, LayerCase{PhysicsLayer::Vehicle, false, false},
                                           LayerCase{PhysicsLayer::Vehicle, true, true}));

TEST(PhysicsWorld, NoStepsWhileTheTimeScaleIsZeroAndRaysSkipTriggersUnlessAsked)
{
    Runtime rt;
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 10, 0));
    rt.Clock().SetTimeScale(0.0);
    rt.RunFor(1.0, 1.0 / 60.0);
    EXPECT_EQ(rt.Physics().StepCount(), 0);
    EXPECT_EQ(box.GetTransform().Position().y, 10.0f);
    rt.Clock().SetTimeScale(1.0);
    rt.RunFor(0.1, Step);
    // The second spent at time scale zero must not be saved up: 0.1 s gives 5 steps, and a stored
    // backlog would add up to 50 more.
    EXPECT_EQ(rt.Physics().StepCount(), 5);
    EXPECT_LT(box.GetTransform().Position().y, 10.0f);

    SceneObject& volume = rt.CreateObject("Volume");
    volume.GetTransform().LocalPosition = Vec3(30, 0, 0);
    auto& trigger = volume.AddComponent<SphereCollider>(2.0f);
    trigger.IsTrigger = true;
    // No frame runs before the rays below, so Refresh alone has to make the new flag count.
    trigger.Refresh();
    RaycastHit hit;
    EXPECT_FALSE(rt.Physics().Raycast(Vec3(20, 0, 0), Vec3(1, 0, 0), 20, hit));
    ASSERT_TRUE(rt.Physics().Raycast(Vec3(20, 0, 0), Vec3(1, 0, 0), 20, hit, true));
    EXPECT_EQ(hit.HitCollider, &trigger);
    // The sphere's near side is at x = 30 - 2 = 28, and the ray starts at 20.
    EXPECT_NEAR(hit.Distance, 8.0f, 0.01f);
}

TEST(PhysicsBody, SceneryRaysPassThroughBodiesAndStopAtStaticColliders)
{
    Runtime rt;
    MakeGround(rt, true);
    SceneObject& box = MakeBox(rt, "Box", Vec3(0, 0.5f, 0));
    SceneObject& wall = rt.CreateObject("Wall");
    wall.GetTransform().LocalPosition = Vec3(0, 1, 10);
    auto& wallBox = wall.AddComponent<BoxCollider>(Vec3(4, 2, 1));
    rt.Frame(Step);

    RaycastHit hit;
    // Along the ground through the body to the wall: the plain ray stops at
    // the body, the scenery ray at the wall.
    ASSERT_TRUE(rt.Physics().Raycast(Vec3(0, 0.5f, -5), Vec3(0, 0, 1), 30, hit));
    EXPECT_EQ(hit.Body, box.GetComponent<PhysicsBody>());
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(0, 0.5f, -5), Vec3(0, 0, 1), 30, hit));
    EXPECT_EQ(hit.HitCollider, &wallBox);
    EXPECT_EQ(hit.Body, nullptr);
    // The wall is 1 m thick around z = 10, so its face is at 9.5, and the ray starts at -5.
    EXPECT_NEAR(hit.Distance, 14.5f, 0.01f);
    // The ground is scenery too; past the wall's top there is nothing.
    ASSERT_TRUE(rt.Physics().RaycastScenery(Vec3(3, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_NEAR(hit.Point.y, 0.0f, 0.01f);
    // The wall's top is at y = 2, and this ray passes a metre above it.
    EXPECT_FALSE(rt.Physics().RaycastScenery(Vec3(0, 3, -5), Vec3(0, 0, 1), 30, hit));
}
