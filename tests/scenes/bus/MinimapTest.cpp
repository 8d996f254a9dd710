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

#include <string>

namespace {

using engine::SceneObject;
using engine::Vec3;

world::RoadData Road(const std::string& name, engine::Vec2 from, engine::Vec2 to)
{
    world::RoadData road;
    road.Name = name;
    road.Points = {from, to};
    return road;
}

// A floor for the bus and a map of 100 m on a 100 px radius over the roads.
scenes::MinimapView& MakeMinimap(engine::Runtime& rt, const world::RoadNetwork& roads)
{
    auto& floor = rt.CreateObject("Ground").AddComponent<engine::BoxCollider>(Vec3(3000.0f, 1.0f, 3000.0f), Vec3(0.0f, -0.5f, 0.0f));
    floor.Layer = engine::PhysicsLayer::Ground;
    SceneObject& canvas = scenes::UiKit::Canvas(rt, "Canvas", 0);
    SceneObject& map = scenes::UiKit::Panel(canvas, "Minimap", scenes::UiKit::TopLeft, {0, 0}, {200, 200}, {0, 0, 0, 1}, "circle");
    auto& view = map.AddComponent<scenes::MinimapView>();
    view.TerrainRoads = &roads;
    view.RangeMetres = 100.0f;
    return view;
}

// A level with a pick-up ahead of the bus and a hidden drop point far to its
// right, on a map of one road; the minimap follows what the level shows.
TEST(Minimap, ShowsThePickUpAndTheDropOnceRevealedTurningWithTheBus)
{
    engine::Runtime rt;
    const world::RoadNetwork roads({Road("Main", {0.0f, -300.0f}, {0.0f, 300.0f})}, {}, 0.0f);
    auto& view = MakeMinimap(rt, roads);

    SceneObject& level = rt.CreateObject("Level");
    auto& data = level.AddComponent<game::LevelData>();
    SceneObject& pick = level.CreateChild("PickPoint");
    pick.GetTransform().LocalPosition = {0.0f, 0.0f, 40.0f};
    SceneObject& drop = level.CreateChild("DropPoint");
    drop.GetTransform().LocalPosition = {500.0f, 0.0f, 0.0f};
    drop.SetActive(false);
    data.DropPoint = &drop;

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

// Only the road pieces whole inside the rim show, wherever the bus goes:
// pieces that showed where it was go again once it has driven on, and a
// road far from it never shows. Pieces are 12 m long; with a 100 px map of
// 100 m a piece shows while its centre is less than 91 m from the bus.
TEST(Minimap, ShowsTheRoadPiecesInsideTheRimAndHidesThoseLeftBehind)
{
    engine::Runtime rt;
    const world::RoadNetwork roads({Road("Main", {0.0f, -300.0f}, {0.0f, 300.0f}), Road("Far", {1000.0f, -300.0f}, {1000.0f, 300.0f})}, {}, 0.0f);
    auto& view = MakeMinimap(rt, roads);
    rt.CreateObject("Level").AddComponent<game::LevelData>();
    SceneObject& bus = scenes::BusFactory::BuildBus(rt, 0, {});
    bus.SetActive(true);

    // Piece centres lie at 6, 18, ... m either side of the middle of a road.
    struct Case {
        Vec3 At;
        int Shown;
    };
    const Case cases[] = {
        {{0.0f, 0.4f, 0.0f}, 16},      // centres within 90 m: 8 each way
        {{0.0f, 0.4f, 250.0f}, 12},    // 162 to 294 m; none from before
        {{0.0f, 0.4f, -250.0f}, 12},
        {{500.0f, 0.4f, 0.0f}, 0},     // between the roads, 500 m from each
        {{0.0f, 0.4f, 0.0f}, 16},      // and back
    };
    for (const Case& c : cases) {
        bus.GetTransform().SetPosition(c.At);
        rt.RunFor(0.05, 1.0 / 50.0);
        EXPECT_EQ(view.ShownRoadPieces(), c.Shown) << "bus at " << c.At.x << ", " << c.At.z;
    }
}

} // namespace
