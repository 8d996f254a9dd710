#include "PlayFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/ArrowFollow.h"

#include <algorithm>
#include <limits>

namespace {

// Lowest or highest world height of the mesh vertices under an object.
float Extreme(engine::SceneObject& root, bool lowest)
{
    float out = lowest ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    for (auto* renderer : root.GetComponents<engine::MeshRenderer>()) {
        if (!renderer->Mesh)
            continue;
        const engine::Mat4 world = root.GetTransform().WorldMatrix();
        for (const engine::Vec3& p : renderer->Mesh->Positions()) {
            const float y = (world * engine::Vec4(p, 1.0f)).y;
            out = lowest ? std::min(out, y) : std::max(out, y);
        }
    }
    for (engine::SceneObject* child : root.Children()) {
        // The bus's cameras and hidden parts (the gear of another view) are not its roof.
        if (!child->IsActiveSelf())
            continue;
        const float y = Extreme(*child, lowest);
        out = lowest ? std::min(out, y) : std::max(out, y);
    }
    return out;
}

} // namespace

// The City guidance arrow floats clear above the roof of the bus in the
// chase view, in the boarding view at the stop and with its goal straight
// below it, and the chase camera has it in sight.
class ArrowClearanceTest : public PlayFixture {
protected:
    engine::SceneObject& Arrow() const { return game::ArrowFollow::Instance.Get()->Owner(); }
    // Height of the arrow's lowest point over the highest point of the bus.
    float Clearance() const { return Extreme(Arrow(), true) - Extreme(Bus()->Owner(), false); }
    static constexpr float kMargin = 0.5f;
};

TEST_F(ArrowClearanceTest, TheArrowFloatsOverTheRoofInEveryView)
{
    Start(app::PlayMode::City, 1);
    AdvanceGame(3.5);
    ASSERT_NE(game::ArrowFollow::Instance.Get(), nullptr);
    ASSERT_TRUE(Arrow().IsActiveInHierarchy()) << "the arrow never showed";
    ASSERT_TRUE(Bus()->DriveCamera && Bus()->DriveCamera->IsActiveInHierarchy());
    EXPECT_GT(Clearance(), kMargin) << "chase view";

    // The chase camera sees the arrow's centre inside its picture, at 16:9.
    auto* camera = Bus()->DriveCamera->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 centre = Arrow().GetTransform().Position() + engine::Vec3(0.0f, 1.2f, 0.0f);
    const engine::Vec4 clip = camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix() * engine::Vec4(centre, 1.0f);
    ASSERT_GT(clip.w, 0.0f) << "the arrow is behind the chase camera";
    EXPECT_LT(std::abs(clip.x / clip.w), 0.9f);
    EXPECT_LT(std::abs(clip.y / clip.w), 0.9f);

    // At the stop, the bus stands on the arrow's goal: the boarding view.
    ASSERT_GT(TakeStop("Levels/CityLevel1"), 0);
    Click("PlayCanvas/PlayPanel/OpenDoorButton");
    Frames(5);
    ASSERT_TRUE(Bus()->ParkingCamera && Bus()->ParkingCamera->IsActiveInHierarchy());
    EXPECT_GT(Clearance(), kMargin) << "boarding view";

    // The goal straight under the arrow, as close as it can come.
    engine::SceneObject& below = rt_->CreateObject("GoalBelow");
    below.GetTransform().SetPosition(Bus()->GetTransform().Position() + engine::Vec3(0.0f, -0.5f, 0.01f));
    game::ArrowFollow::Instance.Get()->ArrowTarget = &below;
    Frames(3);
    EXPECT_GT(Clearance(), kMargin) << "goal straight below";
}
