#include "VehicleTestBed.h"

#include "engine/physics/BoxCollider.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/ChaseCamera.h"

#include <gtest/gtest.h>

using namespace vehicle;
using vehicle_test::VehicleTestBed;
using engine::Vec3;

namespace {

engine::SceneObject& Wall(engine::Runtime& rt, Vec3 at, Vec3 size)
{
    engine::SceneObject& wall = rt.CreateObject("Wall");
    wall.GetTransform().LocalPosition = at;
    wall.AddComponent<engine::BoxCollider>(size);
    return wall;
}

bool LooksAt(const engine::Transform& camera, Vec3 target)
{
    return glm::dot(camera.Forward(), glm::normalize(target - camera.Position())) > 0.999f;
}

} // namespace

// The bus stands at the origin facing +z, its right side at x = 1.5: the
// boarding camera on its right, with a wall beside the bus as the city's
// buildings stand beside the pavement.
TEST(CameraClearance, StandsAtTheFirstPlaceItCanSeeFromAndShortOfTheWallWhenThereIsNone)
{
    VehicleTestBed bed;
    engine::SceneObject& camera = bed.Bus->CreateChild("BoardingCamera");
    auto& clearance = camera.AddComponent<CameraClearance>();
    clearance.LookAt = Vec3(2.7f, 1.0f, 0.0f);
    clearance.Places = {{8.0f, 2.8f, 5.5f}, {3.7f, 4.6f, 7.5f}, {2.1f, 5.0f, 5.0f}};
    const Vec3 bus = bed.Position();
    bed.Simulate(0.1);
    EXPECT_EQ(clearance.ChosenPlace(), 0) << "nothing in the way";
    EXPECT_NEAR(glm::distance(camera.GetTransform().Position(), bed.Bus->GetTransform().TransformPoint(clearance.Places[0])),
                0.0f, 0.01f);

    struct Case {
        const char* What;
        float WallX;       // the wall's near face, beside the bus
        float WallHeight;
        int Chosen;
    };
    const Case cases[] = {
        {"a wall 5 m out hides the first place", 5.0f, 30.0f, 1},
        {"a wall 3 m out hides the second as well", 3.0f, 30.0f, 2},
        {"a low wall 5 m out lets the second place see over it", 5.0f, 2.0f, 1},
    };
    for (const Case& c : cases) {
        engine::SceneObject& wall = Wall(bed.Rt, bus + Vec3(c.WallX + 5.0f, c.WallHeight * 0.5f, 0.0f), Vec3(10.0f, c.WallHeight, 60.0f));
        bed.Simulate(0.1);
        EXPECT_EQ(clearance.ChosenPlace(), c.Chosen) << c.What;
        EXPECT_LT(camera.GetTransform().Position().x - bus.x, c.WallX) << c.What;
        EXPECT_TRUE(LooksAt(camera.GetTransform(), bus + clearance.LookAt)) << c.What;
        bed.Rt.Destroy(wall);
        bed.Simulate(0.1);
    }

    // A wall at the pavement and a low roof over the street hide every
    // place: the camera stands on the line to the last one, half a metre under
    // the roof.
    engine::SceneObject& close = Wall(bed.Rt, bus + Vec3(3.0f + 5.0f, 5.0f, 0.0f), Vec3(10.0f, 10.0f, 60.0f));
    engine::SceneObject& roof = Wall(bed.Rt, bus + Vec3(0.0f, 4.5f, 0.0f), Vec3(20.0f, 1.0f, 60.0f));
    bed.Simulate(0.1);
    EXPECT_EQ(clearance.ChosenPlace(), 3);
    const Vec3 at = camera.GetTransform().Position() - bus;
    EXPECT_LT(at.x, 3.0f);
    EXPECT_NEAR(at.y, 4.0f - 0.5f, 0.02f);
    EXPECT_GT(glm::distance(at, clearance.LookAt), 0.5f) << "not inside the bus";
    EXPECT_TRUE(LooksAt(camera.GetTransform(), bus + clearance.LookAt));
    bed.Rt.Destroy(close);
    bed.Rt.Destroy(roof);
    bed.Simulate(0.1);
    EXPECT_EQ(clearance.ChosenPlace(), 0) << "back at its first place once the way is clear";
}

TEST(ChaseCamera, AWallBehindTheBusPullsTheCameraInFrontOfItAndItEasesBackOnceClear)
{
    VehicleTestBed bed;
    engine::SceneObject& cameraObject = bed.Rt.CreateObject("ChaseCamera");
    auto& chase = cameraObject.AddComponent<ChaseCamera>();
    bed.Simulate(1.0);
    const Vec3 bus = bed.Position();
    ASSERT_NEAR(cameraObject.GetTransform().Position().z, bus.z - chase.Distance, 0.1f);

    // A building 6 m behind the bus's centre; the bus's own body is never in the way.
    engine::SceneObject& wall = Wall(bed.Rt, bus + Vec3(0.0f, 20.0f, -6.0f - 5.0f), Vec3(40.0f, 40.0f, 10.0f));
    bed.Simulate(0.2);
    const engine::Transform& camera = cameraObject.GetTransform();
    EXPECT_GT(camera.Position().z, bus.z - 6.0f) << "in front of the wall";
    EXPECT_LT(camera.Position().z, bus.z) << "still behind the bus's centre";
    EXPECT_TRUE(LooksAt(camera, bus + Vec3(0.0f, chase.LookHeight, 0.0f)));

    bed.Rt.Destroy(wall);
    bed.Simulate(0.1);
    EXPECT_LT(camera.Position().z, bus.z - 6.0f) << "on its way out";
    EXPECT_GT(camera.Position().z, bus.z - chase.Distance + 0.5f) << "eased, not jumped";
    bed.Simulate(3.0);
    EXPECT_NEAR(camera.Position().z, bus.z - chase.Distance, 0.1f);
}
