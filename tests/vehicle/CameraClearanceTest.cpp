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
    ASSERT_NEAR(cameraObject.GetTransform().Position().z, bus.z - chase.FarDistance, 0.1f);

    // A building 6 m behind the bus's centre; the bus's own body is never in the way.
    engine::SceneObject& wall = Wall(bed.Rt, bus + Vec3(0.0f, 20.0f, -6.0f - 5.0f), Vec3(40.0f, 40.0f, 10.0f));
    bed.Simulate(0.2);
    const engine::Transform& camera = cameraObject.GetTransform();
    EXPECT_GT(camera.Position().z, bus.z - 6.0f) << "in front of the wall";
    EXPECT_LT(camera.Position().z, bus.z) << "still behind the bus's centre";
    EXPECT_TRUE(LooksAt(camera, chase.LookPoint()));

    bed.Rt.Destroy(wall);
    bed.Simulate(0.1);
    EXPECT_LT(camera.Position().z, bus.z - 6.0f) << "on its way out";
    EXPECT_GT(camera.Position().z, bus.z - chase.FarDistance + 0.5f) << "eased, not jumped";
    bed.Simulate(3.0);
    EXPECT_NEAR(camera.Position().z, bus.z - chase.FarDistance, 0.1f);
}

// The bus drives off into a left-hand bend. Whether the game draws 30 or 120
// frames a second, after a second the camera stands and looks the same way;
// and it trails: the bus has pulled away from it and it looks into the bend.
TEST(ChaseCamera, EasesTheSameAtAnyFrameRateAndLeadsIntoTheBend)
{
    struct Run {
        Vec3 Position;
        Vec3 Forward;
        Vec3 Bus;
        float Distance;
    };
    auto drive = [](int framesPerSecond) {
        VehicleTestBed bed;
        engine::SceneObject& cameraObject = bed.Rt.CreateObject("ChaseCamera");
        auto& chase = cameraObject.AddComponent<ChaseCamera>();
        bed.Controller->StartEngine();
        bed.Simulate(1.0);
        DrivingControls controls;
        controls.Gas = 1.0f;
        controls.Steer = -0.6f;
        bed.Controller->Controls = controls;
        for (int i = 0; i < framesPerSecond * 2; ++i)
            bed.Rt.Frame(1.0 / framesPerSecond);
        const engine::Transform& t = cameraObject.GetTransform();
        return Run{t.Position(), t.Forward(), bed.Position(), chase.FarDistance};
    };
    const Run slow = drive(30);
    const Run fast = drive(120);
    // The bus itself drives a few centimetres differently (its controls reach
    // the physics steps on different frames): compare where the camera stands from the bus.
    ASSERT_LT(glm::distance(slow.Bus, fast.Bus), 0.3f) << "much the same drive both times";
    EXPECT_LT(glm::distance(slow.Position - slow.Bus, fast.Position - fast.Bus), 0.15f)
        << glm::distance(slow.Position - slow.Bus, fast.Position - fast.Bus);
    EXPECT_GT(glm::dot(slow.Forward, fast.Forward), std::cos(glm::radians(0.5f)));

    const Vec3 behind = fast.Bus - fast.Position;
    EXPECT_GT(glm::length(Vec3(behind.x, 0.0f, behind.z)), fast.Distance) << "the bus pulled away a little";
    // Turning left (towards -x from +z), the view is aimed left of the bus.
    const Vec3 toBus = glm::normalize(Vec3(behind.x, 0.0f, behind.z));
    const float rightOfBus = toBus.z * fast.Forward.x - toBus.x * fast.Forward.z;
    EXPECT_LT(rightOfBus, 0.0f) << "looking into the bend";
}
