#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelData.h"
#include "scenes/MinimapView.h"
#include "scenes/UiKit.h"
#include "scenes/bus/BusFactory.h"
#include "scenes/world/RoadNetwork.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::Vec3;

// A level with a pick-up ahead of the bus and a hidden drop point far to its
// right, on a map of one road; the minimap follows what the level shows.
TEST(Minimap, ShowsThePickUpAndTheDropOnceRevealedTurningWithTheBus)
{
    engine::Runtime rt;
    auto& floor = rt.CreateObject("Ground").AddComponent<engine::BoxCollider>(Vec3(600.0f, 1.0f, 600.0f), Vec3(0.0f, -0.5f, 0.0f));
    floor.Layer = engine::PhysicsLayer::Ground;
    world::RoadData road;
    road.Name = "Main";
    road.Points = {{0.0f, -300.0f}, {0.0f, 300.0f}};
    const world::RoadNetwork roads({road}, {}, 0.0f);

    SceneObject& level = rt.CreateObject("Level");
    auto& data = level.AddComponent<game::LevelData>();
    SceneObject& pick = level.CreateChild("PickPoint");
    pick.GetTransform().LocalPosition = {0.0f, 0.0f, 40.0f};
    SceneObject& drop = level.CreateChild("DropPoint");
    drop.GetTransform().LocalPosition = {500.0f, 0.0f, 0.0f};
    drop.SetActive(false);
    data.DropPoint = &drop;

    SceneObject& canvas = scenes::UiKit::Canvas(rt, "Canvas", 0);
    SceneObject& map = scenes::UiKit::Panel(canvas, "Minimap", scenes::UiKit::TopLeft, {0, 0}, {200, 200}, {0, 0, 0, 1}, "circle");
    auto& view = map.AddComponent<scenes::MinimapView>();
    view.TerrainRoads = &roads;
    view.RangeMetres = 100.0f;

    SceneObject& bus = scenes::BusFactory::BuildBus(rt, 0, {});
    bus.GetTransform().LocalPosition = {0.0f, 0.4f, 0.0f};
    bus.SetActive(true);
    rt.RunFor(0.5, 1.0 / 50.0);

    // Facing +Z: the pick-up 40 m ahead is 40 px up; the drop is not shown yet.
    ASSERT_TRUE(view.PickUpMarker()->IsActiveSelf());
    EXPECT_FALSE(view.DropMarker()->IsActiveSelf());
    const auto* pickRect = view.PickUpMarker()->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(pickRect->AnchoredPosition.x, 0.0f, 1.0f);
    EXPECT_NEAR(pickRect->AnchoredPosition.y, -40.0f, 1.0f);
    EXPECT_GT(view.ShownRoadPieces(), 0);

    // Turned to face +X, the pick-up lies to the left; once the bus has taken
    // the stop its marker goes, and the revealed drop, 500 m ahead, waits on the rim.
    bus.GetTransform().SetRotation(engine::HeadingDegrees(90.0f));
    rt.RunFor(0.1, 1.0 / 50.0);
    EXPECT_NEAR(pickRect->AnchoredPosition.x, -40.0f, 2.0f);
    EXPECT_NEAR(pickRect->AnchoredPosition.y, 0.0f, 2.0f);
    rt.Destroy(pick);
    drop.SetActive(true);
    rt.RunFor(0.1, 1.0 / 50.0);
    EXPECT_FALSE(view.PickUpMarker()->IsActiveSelf());
    ASSERT_TRUE(view.DropMarker()->IsActiveSelf());
    const engine::Vec2 at = view.DropMarker()->GetComponent<engine::RectTransform>()->AnchoredPosition;
    EXPECT_NEAR(at.x, 0.0f, 2.0f);
    EXPECT_LT(at.y, -80.0f);
    EXPECT_LE(glm::length(at), view.RadiusPixels);
}

} // namespace
