#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/ui/Image.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"
#include "scenes/StopHints.h"
#include "scenes/bus/BusFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::SceneObject;
using engine::Vec3;
using scenes::StopHints;

constexpr double kStep = 1.0 / 50.0;

// A bus driven up to a stop, into it and held there: the hint follows each
// stage, from driving on into the frame to the boarding; far from any stop
// there is none.
TEST(StopHints, SayWhatTheBusWaitsForAtAStop)
{
    engine::Runtime rt;
    auto& floor = rt.CreateObject("Ground").AddComponent<engine::BoxCollider>(Vec3(600.0f, 1.0f, 600.0f), Vec3(0.0f, -0.5f, 0.0f));
    floor.Layer = engine::PhysicsLayer::Ground;
    SceneObject& level = rt.CreateObject("Level");
    level.AddComponent<game::LevelData>();
    SceneObject& stop = level.CreateChild("PickPoint");
    stop.Tag = "PickPoint";
    stop.GetTransform().LocalPosition = {0.0f, 0.0f, 40.0f};
    stop.AddComponent<engine::BoxCollider>(Vec3(6.0f, 4.0f, 14.0f), Vec3(0.0f, 2.0f, 0.0f)).IsTrigger = true;

    SceneObject& ring = rt.CreateObject("ParkingImage");
    auto& fill = ring.AddComponent<engine::Image>();
    ring.SetActive(false);
    SceneObject& door = rt.CreateObject("OpenDoorButton");
    door.SetActive(false);
    auto& hints = rt.CreateObject("StopHint").AddComponent<StopHints>();
    hints.Ring = &ring;
    hints.DoorButton = &door;

    SceneObject& bus = scenes::BusFactory::BuildBus(rt, 0, {});
    bus.GetComponent<game::Gameplay>()->ParkingImage = &fill;
    bus.GetTransform().LocalPosition = {0.0f, 0.4f, 0.0f};
    bus.SetActive(true);
    rt.RunFor(0.5, kStep);
    EXPECT_EQ(std::string(hints.Current()), "");

    bus.GetTransform().SetPosition({0.0f, 0.4f, 22.0f});
    rt.RunFor(0.2, kStep);
    EXPECT_EQ(std::string(hints.Current()), StopHints::ApproachText);

    // The ring filling (as it does inside a stop's volume) comes first.
    ring.SetActive(true);
    fill.SetFillAmount(0.5f);
    EXPECT_EQ(std::string(hints.Current()), StopHints::WaitText);
    fill.SetFillAmount(0.0f);

    bus.GetTransform().SetPosition({0.0f, 0.4f, 40.0f});
    // Full: the bus is held at the stop for the passengers.
    rt.RunFor(3.0, kStep);
    ASSERT_TRUE(bus.GetComponent<engine::PhysicsBody>()->IsKinematic());
    EXPECT_EQ(std::string(hints.Current()), StopHints::BoardingText);
    door.SetActive(true);
    EXPECT_EQ(std::string(hints.Current()), StopHints::DoorText);
}

} // namespace
