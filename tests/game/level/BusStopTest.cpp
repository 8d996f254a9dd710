#include "PlayFixture.h"

#include "engine/anim/Animator.h"
#include "game/level/PassengerMove.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

const std::string kDoorButton = "PlayCanvas/PlayPanel/OpenDoorButton";
const std::string kDoorHand = "PlayCanvas/PlayPanel/AnimatedHandForDoor";
const std::string kParkingImage = "PlayCanvas/PlayPanel/ParkingImage";

struct StopCase {
    int Bus;
    int Level;
    float Raise;      // height of the parked bus over the volume's position
    bool IsDoorHand;  // the door hint belongs to the first level only
    bool IsEngineStarted;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << "bus " << c.Bus << ", level " << c.Level; }

class BusStopTest : public PlayFixture, public ::testing::WithParamInterface<StopCase> {};

} // namespace

// The indicator counts stays of the bus in the volume, however it got there
// and with the engine running or not; leaving before it is full starts the
// count again; the stop is taken on the first stay that finds it full.
TEST_P(BusStopTest, StopIsTakenOnTheFirstStayThatFindsTheIndicatorFull)
{
    const StopCase c = GetParam();
    Start(app::PlayMode::Green, c.Level, c.Bus);
    const std::string level = "Levels/GreenLevel" + std::to_string(c.Level);
    const std::string busPath = "Bus" + std::to_string(c.Bus);
    ASSERT_EQ(&Bus()->Owner(), Find(busPath));
    driver_->HoldControls(0.0f, 1.0f, 0.0f);
    Frames(2);
    if (c.IsEngineStarted) {
        Click("PlayCanvas/PlayPanel/EngineButton");
        Frames(2);
        ASSERT_TRUE(Visible(busPath + "/All Audio Sources")) << "the engine sound plays once the engine runs";
    }

    engine::SceneObject* pick = Find(level + "/PickPoint");
    ASSERT_NE(pick, nullptr);
    const engine::Vec3 pickPosition = pick->GetTransform().Position();
    const engine::Quat pickRotation = pick->GetTransform().Rotation();
    engine::SceneObject* start = Find(level + "/LevelStartPosition");
    ASSERT_NE(start, nullptr);

    // In for a while, then out: the count is lost, the indicator stays up.
    Teleport(*pick);
    int stays = 0;
    for (int step = 0; step < 10 && stays == 0; ++step) {
        driver_->Frame();
        stays = Fill().GetFillAmount() > 0.0f ? 1 : 0;
    }
    ASSERT_EQ(stays, 1) << "the bus never stood in the volume";
    EXPECT_EQ(Fill().GetFillAmount(), 0.01f);
    EXPECT_TRUE(Visible(kParkingImage));
    Frames(29);
    EXPECT_GT(Fill().GetFillAmount(), 0.25f);
    Teleport(*start);
    Frames(2);
    EXPECT_EQ(Fill().GetFillAmount(), 0.0f);
    EXPECT_TRUE(Visible(kParkingImage));
    EXPECT_FALSE(Visible(kDoorButton));

    // Back in: from empty again, one stay at a time.
    const int expectedStays = StaysUntilStop();
    Teleport(*pick);
    std::vector<float> fills;
    for (int step = 0; step < 400 && !Visible(kDoorButton); ++step) {
        driver_->Frame();
        if (Fill().GetFillAmount() > 0.0f || Visible(kDoorButton))
            fills.push_back(Fill().GetFillAmount());
    }
    ASSERT_TRUE(Visible(kDoorButton)) << "the stop was never taken";
    ASSERT_EQ(static_cast<int>(fills.size()), expectedStays);
    EXPECT_EQ(fills.front(), 0.01f) << "the second entry starts from an empty indicator";
    EXPECT_EQ(fills[fills.size() - 2], 1.0f) << "full one stay before the stop";
    EXPECT_LT(fills[fills.size() - 3], 1.0f);

    // Parked on the volume's spot, held there, ready for boarding.
    const engine::Vec3 parked = Bus()->GetTransform().Position();
    EXPECT_FLOAT_EQ(parked.x, pickPosition.x);
    EXPECT_FLOAT_EQ(parked.y, pickPosition.y + c.Raise);
    EXPECT_FLOAT_EQ(parked.z, pickPosition.z);
    const engine::Quat rotation = Bus()->GetTransform().Rotation();
    EXPECT_NEAR(std::abs(glm::dot(rotation, pickRotation)), 1.0f, 1e-5f);
    EXPECT_EQ(Find(level + "/PickPoint"), nullptr) << "the pick-up volume is gone";
    EXPECT_TRUE(BusBody().IsKinematic());
    EXPECT_TRUE(Visible(kDoorButton));
    EXPECT_EQ(Visible(kDoorHand), c.IsDoorHand);
    EXPECT_FALSE(Visible(kParkingImage));
    EXPECT_FALSE(Visible(busPath + "/All Audio Sources")) << "engine sound off at the stop";
    EXPECT_EQ(Bus()->IsEngineRunning, c.IsEngineStarted) << "the stop leaves the engine as it was";
    EXPECT_EQ(Fill().GetFillAmount(), 0.01f);

    // Nothing more happens while the bus waits for the door.
    Frames(50);
    EXPECT_EQ(Fill().GetFillAmount(), 0.01f);
    EXPECT_FLOAT_EQ(Bus()->GetTransform().Position().y, pickPosition.y + c.Raise);
    EXPECT_TRUE(Visible(kDoorButton));
}

INSTANTIATE_TEST_SUITE_P(Buses, BusStopTest,
                         ::testing::Values(StopCase{1, 1, 0.0f, true, true}, StopCase{4, 2, 0.2f, false, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return "Bus" + std::to_string(info.param.Bus) + "Level" + std::to_string(info.param.Level);
                         });

using BoardingTest = PlayFixture;

// The door opens on the stop camera; while it shows, the camera button only
// clicks. Three passengers walk in, and the bus is handed back once.
TEST_F(BoardingTest, ThreePassengersBoardAndTheBusIsHandedBackOnce)
{
    Start(app::PlayMode::Green, 3, 1);
    AdvanceGame(2.1);   // the bus has counted its passengers
    ASSERT_EQ(Bus()->PassengersCount, 3);
    ASSERT_GT(TakeStop("Levels/GreenLevel3"), 0);

    Click(kDoorButton);
    EXPECT_FALSE(Visible(kDoorButton));
    EXPECT_TRUE(Bus()->ParkingCamera->IsActiveInHierarchy());
    EXPECT_FALSE(Bus()->DriveCamera->IsActiveSelf());

    const int clicks = Audio().CountOneShots("click");
    const bool driverView = Bus()->IsDriverCameraActive();
    Click("PlayCanvas/PlayPanel/CameraButton");
    EXPECT_EQ(Audio().CountOneShots("click"), clicks + 1);
    EXPECT_EQ(Bus()->IsDriverCameraActive(), driverView);
    EXPECT_TRUE(Bus()->ParkingCamera->IsActiveSelf());
    EXPECT_FALSE(Bus()->DriveCamera->IsActiveSelf());
    EXPECT_FALSE(Bus()->DriverCamera->IsActiveSelf());

    ASSERT_TRUE(driver_->WaitFor([this] { return Bus()->PassengersSitCount == 3; }, 90.0))
        << Bus()->PassengersSitCount << " seated";
    AdvanceGame(2.0);
    EXPECT_EQ(Bus()->PassengersSitCount, 3);
    EXPECT_EQ(Audio().CountOneShots("drop_terrain"), 1);
    EXPECT_TRUE(Visible("Levels/GreenLevel3/DropPoint"));
    EXPECT_TRUE(Visible("PlayCanvas/PlayPanel/DropPassengerNotificationTerrain"));
    EXPECT_FALSE(BusBody().IsKinematic());
    EXPECT_TRUE(Bus()->DriveCamera->IsActiveSelf());
    EXPECT_FALSE(Bus()->ParkingCamera->IsActiveSelf());
    EXPECT_TRUE(Visible("Bus1/All Audio Sources")) << "back on, even with the engine never started";
    for (engine::SceneObject* passenger : Bus()->Passengers) {
        EXPECT_EQ(passenger->GetComponent<game::PassengerMove>(), nullptr) << passenger->Name;
        EXPECT_EQ(passenger->GetComponent<engine::Animator>(), nullptr) << passenger->Name;
        EXPECT_EQ(passenger->GetComponent<engine::PhysicsBody>(), nullptr) << passenger->Name;
    }

    // Out of the stop the camera button works again.
    Click("PlayCanvas/PlayPanel/CameraButton");
    EXPECT_TRUE(Bus()->IsDriverCameraActive());
    EXPECT_TRUE(Bus()->DriverCamera->IsActiveSelf());
    EXPECT_FALSE(Bus()->DriveCamera->IsActiveSelf());
}

// Seated passengers ride in the bus's body with colliders of their own;
// the drop still fills one step at a time, as the pick-up does with nobody
// aboard.
namespace {

struct DropCase {
    int Level;
    int Seated;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << "green " << c.Level << ", " << c.Seated << " seated"; }

class DropStopTest : public PlayFixture, public ::testing::WithParamInterface<DropCase> {};

} // namespace

TEST_P(DropStopTest, DropTakesAsManyStepsWithPassengersAboardAsThePickUpWithNone)
{
    const DropCase c = GetParam();
    Start(app::PlayMode::Green, c.Level, 1);
    const std::string level = "Levels/GreenLevel" + std::to_string(c.Level);
    AdvanceGame(2.1);
    ASSERT_EQ(Bus()->PassengersCount, c.Seated);
    ASSERT_EQ(TakeStop(level), StaysUntilStop()) << "the pick-up, nobody aboard";
    Click(kDoorButton);
    ASSERT_TRUE(driver_->WaitFor([this, c] { return Bus()->PassengersSitCount == c.Seated; }, 120.0));
    ASSERT_TRUE(driver_->WaitFor([this] { return !BusBody().IsKinematic(); }, 10.0)) << "never handed back";

    engine::SceneObject* drop = Find(level + "/DropPoint");
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->IsActiveInHierarchy());
    Teleport(*drop);
    int stays = 0;
    for (int step = 0; step < 400 && !Ui()->LevelCompletePanel->IsActiveInHierarchy(); ++step) {
        driver_->Frame();
        if (Fill().GetFillAmount() > 0.0f)
            ++stays;
    }
    ASSERT_TRUE(Ui()->LevelCompletePanel->IsActiveInHierarchy()) << "the drop was never completed";
    EXPECT_EQ(stays, StaysUntilStop());
}

INSTANTIATE_TEST_SUITE_P(Seated, DropStopTest, ::testing::Values(DropCase{1, 2}, DropCase{7, 5}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             return "Green" + std::to_string(info.param.Level);
                         });

// A walker on its own: a character without a bus path walks the points it
// was given. The arrival test is the full 3D distance, strictly under 1.
namespace {

struct WalkCase {
    const char* Name;
    engine::Vec3 FirstPoint;   // relative to where the passenger stands
    bool IsPassedAtOnce;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.Name; }

class PassengerWalkTest : public ::testing::TestWithParam<WalkCase> {};

} // namespace

TEST_P(PassengerWalkTest, FirstPointWithinOneUnitIsPassedInTheFirstFrame)
{
    const WalkCase c = GetParam();
    engine::Runtime rt;
    engine::SceneObject& path = rt.CreateObject("Path");
    engine::SceneObject& first = path.CreateChild("First");
    engine::SceneObject& second = path.CreateChild("Seat");
    first.GetTransform().LocalPosition = c.FirstPoint;
    second.GetTransform().LocalPosition = engine::Vec3(0.0f, 0.0f, 10.0f);
    engine::SceneObject& walker = rt.CreateObject("Visitor");
    auto& move = walker.AddComponent<game::PassengerMove>();
    move.speed = 2.0f;
    move.wayPoints = {&first.GetTransform(), &second.GetTransform()};

    rt.Frame(PlayFixture::Step);
    if (c.IsPassedAtOnce) {
        EXPECT_EQ(move.curWaypoint, 1);
        EXPECT_TRUE(rt.Log().Contains("Waypoint 1"));
        rt.Frame(PlayFixture::Step);
        EXPECT_EQ(move.curWaypoint, 1);
        EXPECT_EQ(move.target, second.GetTransform().Position()) << "on its way to the second point";
        EXPECT_NEAR(move.velocity.z, 2.0f, 1e-4f);
    } else {
        EXPECT_EQ(move.curWaypoint, 0);
        EXPECT_EQ(move.target, first.GetTransform().Position());
        EXPECT_NEAR(glm::length(move.velocity), 2.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, PassengerWalkTest,
                         ::testing::Values(WalkCase{"Beside", {0.6f, 0.0f, 0.0f}, true},
                                           WalkCase{"JustInside", {0.0f, 0.0f, 0.999f}, true},
                                           WalkCase{"ExactlyOne", {1.0f, 0.0f, 0.0f}, false},
                                           WalkCase{"CloseButHigh", {0.3f, 1.2f, 0.0f}, false}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.Name); });
