/*
 * Builds each bus and each passenger in a fresh runtime and checks them first as assembled
 * objects, then in motion. The build tests read components, child objects and mesh bounds straight
 * after the factory returns, while the driving and camera tests put the bus on flat ground,
 * activate it and step the physics. The boarding tests join both factories: a passenger walks a
 * path belonging to the bus and must end up parented to the seat at its end. Names such as
 * "Doors", "Model" and the "Wheel" prefix are how the tests find parts, so renaming those objects
 * in a factory breaks them.
 */
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelData.h"
#include "game/level/PassengerMove.h"
#include "game/level/VehicleExhaust.h"
#include "scenes/bus/BusFactory.h"
#include "scenes/bus/PassengerFactory.h"
#include "vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vec3;
using scenes::BusFactory;
using scenes::PassengerFactory;

// The boarding cases use a name's position in this list as the path number too, so the list must
// not grow longer than the number of paths.
const std::vector<std::string> Cast{"Male1", "Male2", "Male3", "Female1", "Female2"};

// World-space bounds of every mesh under an object.
engine::Bounds MeshBounds(const SceneObject& root)
{
    engine::Bounds out;
    // An explicit stack walks the whole subtree. Inactive objects are not skipped, which matters
    // because a bus is still inactive when its model is measured.
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (auto* r = o->GetComponent<engine::MeshRenderer>(); r && r->Mesh) {
            const engine::Bounds& b = r->Mesh->GetBounds();
            const engine::Mat4 m = o->GetTransform().WorldMatrix();
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i pick minimum or maximum on each axis, giving all eight
                // corners: i = 5 is binary 101, so maximum x, minimum y and maximum z.
                Vec3 corner((i & 1) ? b.Max.x : b.Min.x, (i & 2) ? b.Max.y : b.Min.y, (i & 4) ? b.Max.z : b.Min.z);
                // Each corner is transformed before it is added, because a rotated box can reach
                // further along the world axes than its local minimum and maximum suggest. For a
                // turned mesh the result encloses the shape, perhaps loosely.
                out.Add(Vec3(m * engine::Vec4(corner, 1.0f)));
            }
        }
        for (SceneObject* c : o->Children())
            stack.push_back(c);
    }
    return out;
}

// The parameter is the bus's index, counted from zero; object names count from one, so index 0
// builds "Bus1".
class BusBuildTest : public ::testing::TestWithParam<int> {};

// Checks the references that the gameplay component holds as well as the objects themselves, since
// a part that exists but isn't wired up would be of no use to the level. The bus must come out
// inactive and without a parent, so the caller can place it before anything starts running.
TEST_P(BusBuildTest, SetsEveryScenePartOfTheBus)
{
    engine::Runtime rt;
    SceneObject& ui = rt.CreateObject("ParkingImage");
    auto& image = ui.AddComponent<engine::Image>();
    const int index = GetParam();
    SceneObject& bus = BusFactory::BuildBus(rt, index, {nullptr, &image});

    EXPECT_EQ(bus.Name, "Bus" + std::to_string(index + 1));
    EXPECT_FALSE(bus.IsActiveSelf());
    EXPECT_EQ(bus.Parent(), nullptr);

    auto* gameplay = bus.GetComponent<game::Gameplay>();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->ParkingImage, &image);
    ASSERT_NE(gameplay->Doors, nullptr);
    EXPECT_EQ(gameplay->Doors->Name, "Doors");
    EXPECT_NE(gameplay->Doors->GetComponent<engine::Animator>(), nullptr);

    // Only the chase view is on; the stop view and the cab view wait.
    struct CameraCase {
        SceneObject* Object;
        bool IsShown;
    };
    for (auto [camera, shown] : {CameraCase{gameplay->DriveCamera, true}, CameraCase{gameplay->ParkingCamera, false},
                                 CameraCase{gameplay->DriverCamera, false}}) {
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->IsDescendantOf(bus));
        EXPECT_NE(camera->GetComponent<engine::Camera>(), nullptr) << camera->Name;
        EXPECT_EQ(camera->IsActiveSelf(), shown) << camera->Name;
    }

    ASSERT_NE(gameplay->Headlights, nullptr);
    EXPECT_FALSE(gameplay->Headlights->IsActiveSelf());
    // Only direct children of the headlights object that carry a spot light are counted.
    int spots = 0;
    for (SceneObject* lamp : gameplay->Headlights->Children())
        if (auto* light = lamp->GetComponent<engine::Light>(); light && light->Type == engine::LightType::Spot)
            ++spots;
    EXPECT_EQ(spots, 2);

    // The body box is the bus's own, on the vehicle layer, and the city box fits inside it.
    ASSERT_NE(gameplay->BodyBoxCollider, nullptr);
    engine::BoxCollider& box = *gameplay->BodyBoxCollider;
    EXPECT_EQ(&box.Owner(), &bus);
    EXPECT_EQ(box.Layer, engine::PhysicsLayer::Vehicle);
    EXPECT_NEAR(box.Size.x, 2.5f, 0.05f);
    EXPECT_NEAR(box.Size.z, 12.0f, 0.3f);
    // The city box is stored as a centre and a size, so its faces are worked out here. It must be
    // smaller on every axis and also lie within the body box, as a smaller box could still stick
    // out if its centre were off.
    const Vec3 cityMin = gameplay->BoxColliderCentreForCity - gameplay->BoxColliderSizeForCity * 0.5f;
    const Vec3 cityMax = gameplay->BoxColliderCentreForCity + gameplay->BoxColliderSizeForCity * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(gameplay->BoxColliderSizeForCity[axis], box.Size[axis]) << axis;
        EXPECT_GE(cityMin[axis], box.Center[axis] - box.Size[axis] * 0.5f - 1e-4f) << axis;
        EXPECT_LE(cityMax[axis], box.Center[axis] + box.Size[axis] * 0.5f + 1e-4f) << axis;
    }

    auto* body = bus.GetComponent<engine::PhysicsBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->Mass, BusFactory::MinimumMass);
    EXPECT_LE(body->Mass, BusFactory::MaximumMass);
    // The mass sits below the middle of the body box, which keeps a tall bus from tipping over
    // easily.
    EXPECT_LT(body->CenterOfMassOffset().y, box.Center.y);

    auto* exhaust = bus.GetComponent<game::VehicleExhaust>();
    ASSERT_NE(exhaust, nullptr);
    ASSERT_FALSE(exhaust->SmokeParticle.empty());
    for (engine::ParticleEmitter* smoke : exhaust->SmokeParticle) {
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(smoke->Owner().IsDescendantOf(bus));
        // Smoke must wait to be started, not begin as soon as the bus is created.
        EXPECT_FALSE(smoke->IsPlayingOnCreate);
    }
    EXPECT_LT(exhaust->MinimumParticles, exhaust->MaximumParticles);

    // The model: a bus's size, standing on the ground, wheels touching it.
    const engine::Bounds model = MeshBounds(bus);
    EXPECT_NEAR(model.Size().z, 12.0f, 0.8f);
    EXPECT_GE(model.Max.y, 3.0f);
    EXPECT_LE(model.Max.y, 3.4f);
    EXPECT_NEAR(model.Min.y, 0.0f, 0.01f);
    int wheels = 0;
    for (SceneObject* child : bus.Children()) {
        // Finding the prefix at position 0 means that the name starts with "Wheel"; a name with
        // the word further on is passed over.
        if (child->Name.rfind("Wheel", 0) != 0)
            continue;
        ++wheels;
        EXPECT_NEAR(MeshBounds(*child).Min.y, 0.0f, 0.01f) << child->Name;
    }
    EXPECT_TRUE(wheels == 4 || wheels == 6) << wheels;
}

// Every path starts out on the pavement by the door, stays at a walker's
// centre height and ends on a seat of its own that a walker can reach.
TEST_P(BusBuildTest, PathsLeadFromThePavementToSeatsOfTheirOwn)
{
    // The bus is left at the origin without rotation, so world positions can be read as positions
    // relative to the bus: x is the distance from its middle line, with the door side at +X.
    engine::Runtime rt;
    SceneObject& bus = BusFactory::BuildBus(rt, GetParam(), {});
    const float standing = PassengerFactory::StandingCentreHeight;
    std::vector<Vec3> seats;
    for (int path = 0; path < BusFactory::PathCount; ++path) {
        SCOPED_TRACE(BusFactory::PathName(path));
        SceneObject* container = bus.FindChild(BusFactory::PathName(path));
        ASSERT_NE(container, nullptr);
        // The least a path can be is a start, one point between and a seat.
        ASSERT_GE(container->ChildCount(), 3u);
        const Vec3 first = container->Child(0)->GetTransform().Position();
        // 1.25 is half the body's width of 2.5, so the first point lies more than 2 m out from the
        // bus's side.
        EXPECT_GT(first.x, 1.25f + 2.0f);
        EXPECT_NEAR(first.y, standing, 1e-4f);
        // Stops before the last point, which is the seat and may differ in height from a standing
        // walker's centre.
        for (size_t i = 0; i + 1 < container->ChildCount(); ++i)
            EXPECT_NEAR(container->Child(i)->GetTransform().Position().y, standing, 1e-4f) << i;
        const Vec3 seat = container->Child(container->ChildCount() - 1)->GetTransform().Position();
        EXPECT_LT(std::abs(seat.y - standing), 0.8f);
        EXPECT_LT(std::abs(seat.x), 1.25f);
        // Compared with the seats of the paths already visited, so by the last path each pair has
        // been checked once.
        for (const Vec3& other : seats)
            EXPECT_GT(glm::length(seat - other), 0.4f);
        seats.push_back(seat);
    }
}

// Opening swings or slides every door part outwards (+X), closing brings it back.
TEST_P(BusBuildTest, DoorOpensOutwardsAndCloses)
{
    engine::Runtime rt;
    SceneObject& bus = BusFactory::BuildBus(rt, GetParam(), {});
    SceneObject* doors = bus.FindChild("Doors");
    ASSERT_NE(doors, nullptr);
    auto* animator = doors->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_GT(doors->ChildCount(), 0u);
    // The closed positions are measured, not assumed, because the buses may have different door
    // parts. The order follows the children of the doors object, and the loops below rely on it.
    std::vector<float> shut;
    for (SceneObject* part : doors->Children())
        shut.push_back(MeshBounds(*part).Center().x);

    animator->SetBool("DoorOpen", true);
    // No frames are run here; the animator is advanced by hand, which works on a bus that is still
    // inactive. Three seconds must be enough for the door to finish, and the settled check
    // confirms it.
    animator->Advance(3.0f);
    ASSERT_TRUE(animator->IsSettled());
    for (size_t i = 0; i < shut.size(); ++i)
        EXPECT_GT(MeshBounds(*doors->Child(i)).Center().x, shut[i] + 0.1f) << doors->Child(i)->Name;

    animator->SetBool("DoorOpen", false);
    animator->Advance(3.0f);
    // The closed pose must come back to within a millimetre, or the doors would creep a little
    // with each opening.
    for (size_t i = 0; i < shut.size(); ++i)
        EXPECT_NEAR(MeshBounds(*doors->Child(i)).Center().x, shut[i], 1e-3f) << doors->Child(i)->Name;
}

// Flat ground to drop buses on.
SceneObject& Ground(engine::Runtime& rt)
{
    SceneObject& ground = rt.CreateObject("Ground");
    // The box is 1 m thick and centred half a metre down, so its top face lies exactly at y = 0,
    // the height the resting checks measure from.
    auto& floor = ground.AddComponent<engine::BoxCollider>(Vec3(400.0f, 1.0f, 400.0f), Vec3(0.0f, -0.5f, 0.0f));
    floor.Layer = engine::PhysicsLayer::Ground;
    return ground;
}

// Dropped from a little height, the bus comes to rest upright on its wheels
// with its origin on the ground; given gas it pulls away forwards, still upright.
TEST_P(BusBuildTest, SettlesOnItsWheelsAndDrivesOff)
{
    engine::Runtime rt;
    Ground(rt);
    SceneObject& bus = BusFactory::BuildBus(rt, GetParam(), {});
    // Placed while still inactive, so the physics starts with the bus already at its drop height.
    bus.GetTransform().LocalPosition = {0.0f, 0.4f, 0.0f};
    bus.SetActive(true);
    rt.RunFor(4.0, 1.0 / 50.0);

    // A reference, not a copy: the same t shows the pose at rest here and the pose after driving
    // below.
    const engine::Transform& t = bus.GetTransform();
    EXPECT_NEAR(t.Position().y, 0.0f, 0.06f);
    EXPECT_GT(t.Up().y, 0.999f);
    for (SceneObject* child : bus.Children()) {
        if (child->Name.rfind("Wheel", 0) == 0) {
            EXPECT_NEAR(MeshBounds(*child).Min.y, 0.0f, 0.06f) << child->Name;
        }
    }

    // The engine has to be started as well as the gas pressed. The bus begins at x = 0 facing +Z,
    // so z measures how far it has driven and x how far it has strayed sideways.
    auto& controller = *bus.GetComponent<vehicle::VehicleController>();
    controller.StartEngine();
    controller.Controls.Gas = 1.0f;
    rt.RunFor(6.0, 1.0 / 50.0);
    EXPECT_GT(controller.SpeedKmh(), 10.0f);
    EXPECT_GT(t.Position().z, 5.0f);
    EXPECT_NEAR(t.Position().x, 0.0f, 0.5f);
    EXPECT_GT(t.Up().y, 0.99f);
}

// Whether the segment from `from` to `to` passes through a box.
bool SegmentCrosses(Vec3 from, Vec3 to, const engine::Bounds& box)
{
    // Narrows the part of the segment that lies between the box's two faces, one axis at a time.
    // If x is inside from 0.2 to 0.4 of the way and y from 0.5 to 0.6, enter becomes 0.5 and leave
    // 0.4, so the segment misses the box.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = to[axis] - from[axis];
        // A segment that runs parallel to these faces has no crossing point with them; it is
        // either between them all the way or outside all the way.
        if (std::abs(d) < 1e-6f) {
            if (from[axis] < box.Min[axis] || from[axis] > box.Max[axis])
                return false;
            continue;
        }
        float t0 = (box.Min[axis] - from[axis]) / d, t1 = (box.Max[axis] - from[axis]) / d;
        // A segment running towards the negative side meets the maximum face first, so the two are
        // put in order.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

// Green 1's last stretch runs straight along +Z to a drop zone 6 m wide and
// 14 m long on the road. Driving up to it, 30 m short of its centre, the
// player must see it over the bus: the whole zone projects inside the chase
// view (16:9), and the sight lines to its middle and its far corners clear
// the bus's body.
TEST_P(BusBuildTest, ChaseViewShowsTheDropZoneOverTheRoofThirtyMetresShort)
{
    // The bus is brought up to speed before anything is measured, so the camera is where it is
    // during driving and not where the factory put it.
    engine::Runtime rt;
    Ground(rt);
    SceneObject& bus = BusFactory::BuildBus(rt, GetParam(), {});
    bus.SetActive(true);
    rt.RunFor(2.0, 1.0 / 60.0);
    auto& controller = *bus.GetComponent<vehicle::VehicleController>();
    controller.StartEngine();
    controller.Controls.Gas = 0.6f;
    rt.RunFor(5.0, 1.0 / 60.0);
    ASSERT_GT(controller.SpeedKmh(), 15.0f) << "on its way, as at the window";

    auto* gameplay = bus.GetComponent<game::Gameplay>();
    const engine::Transform& eye = gameplay->DriveCamera->GetTransform();
    const auto* camera = gameplay->DriveCamera->GetComponent<engine::Camera>();
    // The inverse of the camera's world matrix takes world points into the camera's own space. It
    // is computed after the drive, so it belongs to the same moment as the bus's bounds below.
    const engine::Mat4 view = glm::inverse(eye.WorldMatrix());
    const engine::Mat4 projection = camera->ProjectionMatrix(16.0f / 9.0f);

    // Only the model's meshes count as the obstacle, taken as one world-aligned box. The box is at
    // least as large as the bus, so a sight line that clears it clears the bus too.
    engine::Bounds body = MeshBounds(*bus.FindChild("Model"));
    // The zone is placed relative to where the bus has got to, 30 m along +Z, and 5 cm above the
    // bus's origin.
    const Vec3 dropCentre = bus.GetTransform().Position() + Vec3(0.0f, 0.05f, 30.0f);
    struct Point {
        Vec3 At;
        // True for the middle and the two far corners, 30 and 37 m ahead, which must be seen past
        // the body. The near corners, 23 m ahead, need only be inside the picture.
        bool IsOverTheRoof;
    };
    const Point points[] = {{dropCentre, true},
                            {dropCentre + Vec3(-3.0f, 0.0f, 7.0f), true},
                            {dropCentre + Vec3(3.0f, 0.0f, 7.0f), true},
                            {dropCentre + Vec3(-3.0f, 0.0f, -7.0f), false},
                            {dropCentre + Vec3(3.0f, 0.0f, -7.0f), false}};
    for (const Point& p : points) {
        const engine::Vec4 clip = projection * view * engine::Vec4(p.At, 1.0f);
        // A point behind the camera has a w of zero or less, and dividing by it could put the
        // point inside the picture by mistake, so this must hold before the division.
        ASSERT_GT(clip.w, 0.0f) << "in front of the camera";
        const Vec3 ndc = Vec3(clip) / clip.w;
        const Vec3 along = p.At - dropCentre;
        // The picture's edges are at -1 and 1; staying under 0.9 leaves a margin on each side.
        EXPECT_LT(std::abs(ndc.x), 0.9f) << along.x << ", " << along.z;
        EXPECT_LT(std::abs(ndc.y), 0.9f) << along.x << ", " << along.z;
        if (p.IsOverTheRoof) {
            EXPECT_FALSE(SegmentCrosses(eye.Position(), p.At, body)) << "hidden by the bus at " << along.x << ", " << along.z;
        }
    }
    // The bus itself is in the lower half of the picture, its back above
    // the bottom quarter, where the driving controls and the speed are.
    const engine::Vec4 rear = projection * view * engine::Vec4(Vec3(body.Max.x, body.Min.y, body.Min.z), 1.0f);
    EXPECT_GT(rear.y / rear.w, -0.6f);
    EXPECT_LT(rear.y / rear.w, 0.0f);
}

// The range leaves out its end, so the indices run from 0 to BusCount - 1 and a newly added bus is
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(AllBuses, BusBuildTest, ::testing::Range(0, BusFactory::BusCount));

// Builds each member of the cast under a parent that isn't at the origin, which shows that the
// position passed in is local to the parent: x 1 under a queue at x 10 gives 11 in the world. A
// heading of 90 degrees must turn the figure to face +X.
TEST(PassengerBuild, IsAWaitingWalkerWithAPerson)
{
    engine::Runtime rt;
    SceneObject& queue = rt.CreateObject("Passengers");
    queue.GetTransform().LocalPosition = {10.0f, 0.0f, 0.0f};
    // Gathers each character's top colour. A set drops duplicates, so its size equals the cast's
    // only if no two share a colour.
    std::set<std::vector<float>> tops;
    for (const std::string& name : Cast) {
        SCOPED_TRACE(name);
        SceneObject& p = PassengerFactory::BuildPassenger(rt, name, &queue, {1.0f, PassengerFactory::StandingCentreHeight, 2.0f}, 90.0f);
        EXPECT_EQ(p.Name, name);
        EXPECT_EQ(p.Parent(), &queue);
        EXPECT_TRUE(p.IsActiveSelf());
        EXPECT_NEAR(glm::length(p.GetTransform().Position() - Vec3(11.0f, 0.9f, 2.0f)), 0.0f, 1e-4f);
        EXPECT_NEAR(p.GetTransform().Forward().x, 1.0f, 1e-4f);

        auto* capsule = p.GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->Layer, engine::PhysicsLayer::Passenger);
        EXPECT_FALSE(capsule->IsTrigger);
        // The distance from the passenger's origin down to the bottom of the capsule. It equals
        // the standing height, so a passenger whose origin is at that height has its capsule just
        // touching the ground.
        EXPECT_NEAR(capsule->Height * 0.5f - capsule->Center.y, PassengerFactory::StandingCentreHeight, 1e-4f);
        auto* body = p.GetComponent<engine::PhysicsBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->IsKinematic());
        // The passenger is moved by the physics but can't be tipped over, so a bump leaves it
        // upright.
        EXPECT_TRUE(body->IsRotationFrozen());

        auto* walker = p.GetComponent<game::PassengerMove>();
        ASSERT_NE(walker, nullptr);
        // The walker starts disabled, so a passenger stays in the queue until something enables
        // it, as the boarding test does by hand.
        EXPECT_FALSE(walker->IsEnabled());
        EXPECT_NEAR(walker->speed, 1.6f, 0.2f);
        ASSERT_NE(p.GetComponent<engine::Animator>(), nullptr);

        // Feet on the ground, head about 1.75 up.
        const engine::Bounds figure = MeshBounds(p);
        EXPECT_NEAR(figure.Min.y, 0.0f, 0.02f);
        EXPECT_NEAR(figure.Max.y, 1.75f, 0.1f);
        const auto look = PassengerFactory::LookOf(name);
        tops.insert({look.Top.r, look.Top.g, look.Top.b});
    }
    EXPECT_EQ(tops.size(), Cast.size());
}

// Drives the animator by hand and reads the limbs' transforms, with no frames run. The heading is
// 0, so the figure faces +Z and being further forward means a larger z.
TEST(PassengerBuild, WalkSwingsTheLimbsAndSitLowersTheFigure)
{
    engine::Runtime rt;
    SceneObject& p = PassengerFactory::BuildPassenger(rt, "Female1", nullptr, {0, PassengerFactory::StandingCentreHeight, 0}, 0.0f);
    auto& animator = *p.GetComponent<engine::Animator>();
    SceneObject* model = p.FindChild("Model");
    ASSERT_NE(model, nullptr);
    SceneObject* leg = model->FindChild("LegLeft");
    SceneObject* arm = model->FindChild("ArmRight");
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(arm, nullptr);

    animator.SetBool("Walk", true);
    // Part of the way into a stride, when both limbs must be away from their rest pose; at a
    // moment when they pass through it the angles would be near zero.
    animator.Advance(0.35f);
    EXPECT_GT(glm::angle(leg->GetTransform().LocalRotation), glm::radians(5.0f));
    EXPECT_GT(glm::angle(arm->GetTransform().LocalRotation), glm::radians(5.0f));

    const float standingTop = MeshBounds(p).Max.y;
    animator.SetBool("Walk", false);
    animator.SetBool("Sit", true);
    animator.Advance(3.0f);
    // Sitting lowers the model below the passenger's root and leaves the root where it is, so the
    // walker and the seat can go on using the root's position.
    EXPECT_NEAR(model->GetTransform().LocalPosition.y, -PassengerFactory::SitDrop, 1e-4f);
    EXPECT_NEAR(MeshBounds(p).Max.y, standingTop - PassengerFactory::SitDrop, 0.02f);
    // Thighs forward: the knee is ahead of the hip.
    SceneObject* knee = leg->FindChild("ShinLeft");
    ASSERT_NE(knee, nullptr);
    // The shin hangs from the leg, so its origin is the knee. Measured along z it shows that the
    // thigh has swung forward to lie nearly level.
    EXPECT_GT(knee->GetTransform().Position().z - leg->GetTransform().Position().z, 0.35f);
}

// A small stop: flat ground, the level's passenger container, a kinematic
// bus at the stop, one passenger waiting at its path's first point.
struct BoardingCase {
    // Index from zero, as the factory takes it; the test's printed name adds one.
    int Bus;
    std::string Passenger;
    int Path;
};

class BoardingTest : public ::testing::TestWithParam<BoardingCase> {};

TEST_P(BoardingTest, PassengerWalksItsPathAndSits)
{
    const BoardingCase& c = GetParam();
    engine::Runtime rt;
    Ground(rt);
    SceneObject& bus = BusFactory::BuildBus(rt, c.Bus, {});
    // The stop puts the luxury coach a little higher than the rest.
    bus.GetTransform().LocalPosition = {5.0f, c.Bus == 3 ? 0.2f : 0.0f, -3.0f};
    bus.GetTransform().LocalRotation = engine::HeadingDegrees(30.0f);
    // A kinematic body isn't pushed by the physics, so the bus stays put and so do the path points
    // that are its children.
    bus.GetComponent<engine::PhysicsBody>()->SetKinematic(true);

    SceneObject& level = rt.CreateObject("Level");
    // Kept inactive while it is put together, so that the level's data already has its passenger
    // container when the level becomes active.
    level.SetActive(false);
    SceneObject& queue = level.CreateChild("Passengers");
    SceneObject* path = bus.FindChild(BusFactory::PathName(c.Path));
    ASSERT_NE(path, nullptr);
    // A world position, so it has to be read after the bus has been moved and turned. The queue
    // sits at the origin, which lets the same numbers serve as the passenger's local position.
    Vec3 start = path->Child(0)->GetTransform().Position();
    // On the raised coach the path's first point is higher as well; the passenger still has to
    // start with its feet on the ground.
    start.y = PassengerFactory::StandingCentreHeight;
    SceneObject& passenger = PassengerFactory::BuildPassenger(rt, c.Passenger, &queue, start, 0.0f);
    level.AddComponent<game::LevelData>().Passengers = &queue;
    // The level is activated before the bus, so the passenger data is in place when the bus's
    // gameplay starts and later counts it.
    level.SetActive(true);
    bus.SetActive(true);
    // Activating the bus must make its gameplay component the current instance.
    ASSERT_EQ(game::Gameplay::Instance.Get(), bus.GetComponent<game::Gameplay>());
    game::Gameplay& gameplay = *bus.GetComponent<game::Gameplay>();

    // The bus counts its passengers two seconds in; then the door sequence sends them.
    rt.RunFor(2.5, 1.0 / 50.0);
    ASSERT_EQ(gameplay.PassengersCount, 1);
    // Does by hand what the door sequence would do: start the walking animation and enable the
    // walker. It comes after the count, so the passenger is already known to the bus when it sits
    // down.
    passenger.GetComponent<engine::Animator>()->SetBool("Walk", true);
    passenger.GetComponent<game::PassengerMove>()->SetEnabled(true);

    // The last child of a path is its seat, the same rule that the path test checks.
    SceneObject* seat = path->Child(path->ChildCount() - 1);
    // At most 1500 frames, which is 30 seconds of simulated time. The loop ends early once someone
    // has sat down, and a passenger who gets stuck fails the check below.
    for (int frame = 0; frame < 50 * 30 && gameplay.PassengersSitCount == 0; ++frame)
        rt.Frame(1.0 / 50.0);
    EXPECT_EQ(gameplay.PassengersSitCount, 1);
    EXPECT_EQ(passenger.Parent(), seat);

    // A second later the bus fixes everyone on their seats.
    rt.RunFor(1.5, 1.0 / 50.0);
    EXPECT_EQ(passenger.Parent(), seat);
    // Being fixed means exactly on the seat's origin and without a physics body, so a passenger
    // moves with the bus as a plain child and can't be pushed off the seat.
    EXPECT_NEAR(glm::length(passenger.GetTransform().LocalPosition), 0.0f, 1e-4f);
    EXPECT_EQ(passenger.GetComponent<engine::PhysicsBody>(), nullptr);
}

// Pairs every bus with every character and gives character i path i, so each bus has the first
// paths, one per character, walked to the end. With a cast of five, bus 0 gives Male1 on path 0 up
// to Female2 on path 4.
std::vector<BoardingCase> AllBoardings()
{
    std::vector<BoardingCase> cases;
    for (int bus = 0; bus < BusFactory::BusCount; ++bus)
        for (int i = 0; i < static_cast<int>(Cast.size()); ++i)
            cases.push_back({bus, Cast[static_cast<size_t>(i)], i});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryBusEveryCharacter, BoardingTest, ::testing::ValuesIn(AllBoardings()),
                         [](const ::testing::TestParamInfo<BoardingCase>& info) {
                             // Names a case by bus and character, such as "Bus4_Male1" for index
                             // 3. Test names may hold only letters, digits and underscores and
                             // must be unique, so a cast name with a space would break this.
                             return "Bus" + std::to_string(info.param.Bus + 1) + "_" + info.param.Passenger;
                         });

} // namespace
