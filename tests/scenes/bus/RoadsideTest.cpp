#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/level/LevelData.h"
#include "scenes/LevelContentBuilder.h"
#include "scenes/PlayLooks.h"
#include "scenes/RoadRecovery.h"
#include "scenes/bus/BusFactory.h"
#include "scenes/bus/ModeGrip.h"
#include "scenes/world/LevelDefinition.h"
#include "scenes/world/RoadNetwork.h"
#include "scenes/world/WorldGeometry.h"
#include "vehicle/VehicleController.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::Vec3;
using scenes::BusFactory;

constexpr double kStep = 1.0 / 50.0;

void Ground(engine::Runtime& rt)
{
    auto& floor = rt.CreateObject("Ground").AddComponent<engine::BoxCollider>(Vec3(600.0f, 1.0f, 600.0f), Vec3(0.0f, -0.5f, 0.0f));
    floor.Layer = engine::PhysicsLayer::Ground;
}

SceneObject& BusAt(engine::Runtime& rt, Vec3 at, float heading)
{
    SceneObject& bus = BusFactory::BuildBus(rt, 0, {});
    bus.GetTransform().LocalPosition = at;
    bus.GetTransform().LocalRotation = engine::HeadingDegrees(heading);
    bus.SetActive(true);
    return bus;
}

// One straight road, 9 m wide, along Z through the origin.
world::RoadNetwork StraightRoad()
{
    world::RoadData road;
    road.Name = "Main";
    road.Points = {{0.0f, -200.0f}, {0.0f, 200.0f}};
    return world::RoadNetwork({road}, {}, 0.0f);
}

struct Fixture {
    engine::Runtime Rt;
    world::RoadNetwork Roads = StraightRoad();
    SceneObject* Stop = nullptr;
    SceneObject* Button = nullptr;
    SceneObject* Bus = nullptr;
    scenes::RoadRecovery* Recovery = nullptr;

    explicit Fixture(float heading)
    {
        Ground(Rt);
        SceneObject& level = Rt.CreateObject("Level");
        level.AddComponent<game::LevelData>();
        // A stop's volume around where the bus stands, shown when a case needs it.
        Stop = &level.CreateChild("PickPoint");
        Stop->GetTransform().LocalPosition = {1.5f, 0.0f, 10.0f};
        Stop->AddComponent<engine::BoxCollider>(Vec3(6.0f, 4.0f, 14.0f), Vec3(0.0f, 2.0f, 0.0f)).IsTrigger = true;
        Stop->SetActive(false);
        Button = &Rt.CreateObject("BackToRoadButton");
        Recovery = &Rt.CreateObject("RoadRecovery").AddComponent<scenes::RoadRecovery>();
        Recovery->TerrainRoads = &Roads;
        Recovery->Button = Button;
        Bus = &BusAt(Rt, {1.5f, 0.4f, 10.0f}, heading);
    }
    engine::PhysicsBody& Body() const { return *Bus->GetComponent<engine::PhysicsBody>(); }
};

// Having stood on the road, a bus thrown off it far and fast comes back to
// the lane it drove in, facing the way it faced along the road, at rest, and
// stays there upright.
TEST(RoadRecovery, PutsTheBusBackOnTheRoadFacingAlongItAtRest)
{
    for (float heading : {10.0f, 170.0f}) {
        SCOPED_TRACE(heading);
        Fixture f(heading);
        f.Rt.RunFor(2.0, kStep);
        ASSERT_TRUE(f.Recovery->HasPlace());
        EXPECT_TRUE(f.Button->IsActiveSelf());

        f.Bus->GetTransform().SetPosition({60.0f, 3.0f, 80.0f});
        f.Bus->GetTransform().SetRotation(engine::HeadingDegrees(heading + 75.0f));
        f.Body().SetVelocity({8.0f, 0.0f, 3.0f});
        f.Rt.RunFor(1.0, kStep);
        // Off the road nothing new is learnt.
        ASSERT_TRUE(f.Recovery->Recover());

        const engine::Transform& t = f.Bus->GetTransform();
        EXPECT_NEAR(t.Position().x, 1.5f, 0.3f);   // its own side of the centreline
        EXPECT_NEAR(t.Position().z, 10.0f, 1.0f);
        const float along = heading < 90.0f ? 1.0f : -1.0f;
        EXPECT_GT(t.Forward().z * along, 0.999f);
        EXPECT_LT(glm::length(f.Body().GetVelocity()), 1e-3f);
        EXPECT_LT(glm::length(f.Body().GetAngularVelocity()), 1e-3f);

        f.Rt.RunFor(2.0, kStep);
        EXPECT_GT(t.Up().y, 0.99f);
        EXPECT_LT(std::abs(f.Bus->GetComponent<vehicle::VehicleController>()->SpeedKmh()), 1.0f);
        EXPECT_NEAR(t.Position().x, 1.5f, 0.5f);
        EXPECT_NEAR(t.Position().y, 0.0f, 0.1f);
    }
}

// A bus that left the road and ran on beside it goes back to the road level
// with where it is now, in its own lane, not to where it left it.
TEST(RoadRecovery, PutsTheBusBackBesideWhereItIsNow)
{
    for (float heading : {10.0f, 170.0f}) {
        SCOPED_TRACE(heading);
        Fixture f(heading);
        f.Rt.RunFor(1.0, kStep);
        ASSERT_TRUE(f.Recovery->HasPlace());
        f.Bus->GetTransform().SetPosition({14.0f, 0.5f, 70.0f});
        f.Rt.RunFor(0.5, kStep);
        ASSERT_TRUE(f.Recovery->Recover());
        const engine::Transform& t = f.Bus->GetTransform();
        EXPECT_NEAR(t.Position().x, 1.5f, 0.3f);
        EXPECT_NEAR(t.Position().z, 70.0f, 1.0f);
        EXPECT_GT(t.Forward().z * (heading < 90.0f ? 1.0f : -1.0f), 0.999f);
    }
}

// Inside a stop's volume and while boarding (the bus is held
// kinematic) there is no way back: the button hides and a press does nothing.
TEST(RoadRecovery, IsHiddenAtAStopAndWhileBoarding)
{
    Fixture f(0.0f);
    f.Rt.RunFor(1.0, kStep);
    ASSERT_TRUE(f.Button->IsActiveSelf());

    f.Stop->SetActive(true);
    f.Rt.RunFor(0.1, kStep);
    EXPECT_FALSE(f.Button->IsActiveSelf());
    const Vec3 before = f.Bus->GetTransform().Position();
    EXPECT_FALSE(f.Recovery->Recover());
    EXPECT_EQ(f.Bus->GetTransform().Position(), before);

    f.Stop->SetActive(false);
    f.Body().SetKinematic(true);
    f.Rt.RunFor(0.1, kStep);
    EXPECT_FALSE(f.Button->IsActiveSelf());
    EXPECT_FALSE(f.Recovery->Recover());

    f.Body().SetKinematic(false);
    f.Rt.RunFor(0.1, kStep);
    EXPECT_TRUE(f.Button->IsActiveSelf());
}

// A bus that never stood on a road has nowhere to go back to.
TEST(RoadRecovery, KnowsNoPlaceBeforeTheBusWasOnARoad)
{
    engine::Runtime rt;
    Ground(rt);
    world::RoadNetwork roads = StraightRoad();
    auto& recovery = rt.CreateObject("RoadRecovery").AddComponent<scenes::RoadRecovery>();
    recovery.TerrainRoads = &roads;
    BusAt(rt, {40.0f, 0.4f, 0.0f}, 0.0f);
    rt.RunFor(1.0, kStep);
    EXPECT_FALSE(recovery.HasPlace());
    EXPECT_FALSE(recovery.Recover());
}

// Driven flat out at a piece of solid scenery 25 m ahead, the bus stops
// short of it instead of passing through.
TEST(RoadsideScenery, StopsABusDrivenAtIt)
{
    using Kind = world::DressingInstance::Kind;
    struct Case {
        Kind What;
        float Heading;
    };
    for (const Case& c : {Case{Kind::Tree, 0.0f}, Case{Kind::Pine, 0.0f}, Case{Kind::Lamp, 0.0f}, Case{Kind::Fence, 90.0f},
                          Case{Kind::Rock, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.What));
        engine::Runtime rt;
        Ground(rt);
        world::CollisionMesh solid = world::WorldGeometry::BuildDressingCollision({{c.What, Vec3(0.0f, 0.0f, 25.0f), c.Heading, 1.0f}});
        ASSERT_FALSE(solid.Vertices.empty());
        auto& collider = rt.CreateObject("Scenery").AddComponent<engine::MeshCollider>(solid.Vertices, solid.Indices);
        collider.Layer = world::WorldGeometry::SCENERY_LAYER;
        SceneObject& bus = BusAt(rt, {0.0f, 0.4f, 0.0f}, 0.0f);
        auto& controller = *bus.GetComponent<vehicle::VehicleController>();
        controller.StartEngine();
        controller.Controls.Gas = 1.0f;
        rt.RunFor(14.0, kStep);
        EXPECT_LT(bus.GetTransform().Position().z, 25.0f - 3.0f);
        EXPECT_GT(bus.GetTransform().Position().z, 10.0f);   // it did drive up to it
    }
    // Bushes and snow banks stay soft: they give no solid box at all.
    EXPECT_TRUE(world::WorldGeometry::BuildDressingCollision({{Kind::Bush, Vec3(0.0f), 0.0f, 1.0f}, {Kind::SnowBank, Vec3(0.0f), 0.0f, 1.0f}})
                    .Vertices.empty());
}

// The shelter beside a stop is solid: a bus driven flat out at it along the
// kerb stops short of it, while one driven along the stop's own lane passes
// right through the stop's volume and on, nothing in its way.
TEST(RoadsideScenery, ShelterStopsABusOnTheKerbButNotOneInTheStopsLane)
{
    for (float stopHeading : {0.0f, 30.0f}) {
        SCOPED_TRACE(stopHeading);
        engine::Runtime rt;
        Ground(rt);
        world::LevelDefinition entry;
        const engine::Vec2 forward(std::sin(glm::radians(stopHeading)), std::cos(glm::radians(stopHeading)));
        const engine::Vec2 right(forward.y, -forward.x);
        entry.PickPoint.Position = Vec3(forward.x, 0.0f, forward.y) * 40.0f;
        entry.PickPoint.Heading = stopHeading;
        entry.DropPoint.Position = {200.0f, 0.0f, 200.0f};
        const scenes::PlayLooks looks;
        SceneObject& levels = rt.CreateObject("Levels");
        SceneObject& level = scenes::LevelContentBuilder::Build(rt, levels, "Level1", entry, looks, scenes::LevelContentBuilder::Detail::Shell);
        level.SetActive(true);
        struct Case {
            float Side;   // m to the right of the stop's middle
            bool Blocked;
        };
        const float shelterSide = entry.PickPoint.Size.x * 0.5f + scenes::LevelContentBuilder::ShelterOffset;
        for (const Case& c : {Case{shelterSide, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
            SCOPED_TRACE(c.Side);
            const engine::Vec2 start = right * c.Side;
            SceneObject& bus = BusAt(rt, {start.x, 0.4f, start.y}, stopHeading);
            auto& controller = *bus.GetComponent<vehicle::VehicleController>();
            controller.StartEngine();
            controller.Controls.Gas = 1.0f;
            rt.RunFor(12.0, kStep);
            const Vec3 at = bus.GetTransform().Position();
            const float along = glm::dot(engine::Vec2(at.x, at.z), forward);
            if (c.Blocked) {
                EXPECT_LT(along, 40.0f - scenes::LevelContentBuilder::ShelterSize.x * 0.5f - 3.0f);
                EXPECT_GT(along, 20.0f);   // it did drive up to it
            } else {
                EXPECT_GT(along, 80.0f);
            }
            bus.SetActive(false);
        }
    }
}

// Every bus carries its dry grip and loses some of it on snow; with no game
// manager (no mode chosen) the wheels keep the dry grip.
TEST(ModeGrip, SnowGripsLessThanGreen)
{
    engine::Runtime rt;
    Ground(rt);
    for (int i = 0; i < BusFactory::BusCount; ++i) {
        SceneObject& bus = BusFactory::BuildBus(rt, i, {});
        auto* grip = bus.GetComponent<scenes::ModeGrip>();
        ASSERT_NE(grip, nullptr);
        auto& controller = *bus.GetComponent<vehicle::VehicleController>();
        EXPECT_FLOAT_EQ(grip->FrictionSlipFor(false), controller.Tuning.FrictionSlip);
        EXPECT_LT(grip->FrictionSlipFor(true), grip->FrictionSlipFor(false) * 0.9f);
        EXPECT_GT(grip->FrictionSlipFor(true), 0.5f);   // still drivable
        bus.SetActive(true);
        rt.RunFor(0.1, kStep);
        EXPECT_FLOAT_EQ(controller.Tuning.FrictionSlip, grip->FrictionSlipFor(false));
        bus.SetActive(false);
    }
}

} // namespace
