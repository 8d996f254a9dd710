#include "PhysicsTestScene.h"

#include "engine/Behaviour.h"
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace physics_test;

namespace {

constexpr double Step = 0.02;

// Counts trigger callbacks and remembers what it was given.
class TriggerLog : public Behaviour {
public:
    int Enters = 0, Stays = 0, Leaves = 0;
    std::vector<std::string> Journal;   // "enter:Tag" ... of the argument's object
    std::vector<Collider*> Arguments;
    std::function<void(Collider&)> OnStay;
    std::vector<std::string>* Shared = nullptr;   // outlives the object: "Label:event"
    std::string Label;                              // the owner's name unless set

    void OnTriggerEnter(Collider& other) override { ++Enters; Note("enter", other); }
    void OnTriggerStay(Collider& other) override
    {
        ++Stays;
        Note("stay", other);
        if (OnStay)
            OnStay(other);
    }
    void OnTriggerLeave(Collider& other) override { ++Leaves; Note("leave", other); }

private:
    void Note(const char* what, Collider& other)
    {
        Journal.push_back(std::string(what) + ":" + other.Owner().Name);
        Arguments.push_back(&other);
        if (Shared)
            Shared->push_back((Label.empty() ? Owner().Name : Label) + ":" + what);
    }
};

// A trigger box 2 m wide at the origin, and a kinematic 0.5 m box ("Bus")
// that the test walks along X, 0.3 m per step.
struct TriggerScene {
    Runtime rt;
    SceneObject& Volume = rt.CreateObject("Volume");
    BoxCollider& Trigger = Volume.AddComponent<BoxCollider>(Vec3(2.0f));
    TriggerLog& VolumeLog = Volume.AddComponent<TriggerLog>();
    SceneObject& Bus = MakeBox(rt, "Bus", Vec3(-3, 0, 0), Vec3(0.5f));
    TriggerLog& BusLog = Bus.AddComponent<TriggerLog>();

    TriggerScene()
    {
        Volume.Tag = "PickPoint";
        Trigger.IsTrigger = true;
        Trigger.Refresh();
        Bus.GetComponent<PhysicsBody>()->SetKinematic(true);
    }
    void StepTo(float x)
    {
        Bus.GetTransform().LocalPosition.x = x;
        rt.Frame(Step);
    }
    // Walks from x = -3 to +3 and returns how many steps had it overlapping.
    int DriveThrough()
    {
        int inside = 0;
        for (int i = 0; i <= 20; ++i) {
            float x = -3.0f + 0.3f * static_cast<float>(i);
            StepTo(x);
            if (std::abs(x) < 1.25f)
                ++inside;
        }
        return inside;
    }
};

} // namespace

TEST(Trigger, EnterOnceStayEveryLaterStepLeaveOnceOnBothSides)
{
    TriggerScene s;
    int inside = s.DriveThrough();
    ASSERT_EQ(inside, 9);
    for (TriggerLog* log : {&s.VolumeLog, &s.BusLog}) {
        EXPECT_EQ(log->Enters, 1);
        EXPECT_EQ(log->Stays, inside - 1);
        EXPECT_EQ(log->Leaves, 1);
    }
    ASSERT_FALSE(s.VolumeLog.Journal.empty());
    EXPECT_EQ(s.VolumeLog.Journal.front(), "enter:Bus");
    EXPECT_EQ(s.VolumeLog.Journal.back(), "leave:Bus");
    // The bus side gets the trigger's collider and can read the volume's tag.
    ASSERT_FALSE(s.BusLog.Arguments.empty());
    EXPECT_EQ(s.BusLog.Arguments.front(), &s.Trigger);
    EXPECT_EQ(s.BusLog.Arguments.front()->Owner().Tag, "PickPoint");
}

TEST(Trigger, ExactShapesNotBoundingBoxesDecideTheOverlap)
{
    TriggerScene s;
    // Turned 45 degrees, the trigger's corners reach out to 1.41 m but its
    // faces (and bounding box) do not cover the point 1.2 m out along the diagonal.
    s.Volume.GetTransform().LocalRotation = HeadingDegrees(45);
    s.Bus.GetComponent<BoxCollider>()->SetSize(Vec3(0.1f));
    s.Bus.GetTransform().LocalPosition = Vec3(0.9f, 0, 0.9f);
    s.rt.Frame(Step);
    EXPECT_EQ(s.BusLog.Enters, 0) << "inside the bounding box, outside the box";
    s.Bus.GetTransform().LocalPosition = Vec3(1.3f, 0, 0);
    s.rt.Frame(Step);
    EXPECT_EQ(s.BusLog.Enters, 1);
}

TEST(Trigger, ABodyOfManyCollidersIsHeardOnceAStepOnEverySide)
{
    // The bus's own box, a child box beside it, and two "passengers" whose
    // capsules join the bus's body when they are seated: five colliders in
    // the volume at once, of two shapes, on one body.
    TriggerScene s;
    SceneObject& rear = s.Bus.CreateChild("Rear");
    rear.GetTransform().LocalPosition = Vec3(-0.5f, 0, 0);
    rear.AddComponent<BoxCollider>(Vec3(0.5f));
    rear.AddComponent<BoxCollider>(Vec3(0.3f), Vec3(0, 0.2f, 0));
    auto& rearLog = rear.AddComponent<TriggerLog>();
    std::vector<SceneObject*> seated;
    for (float z : {-0.3f, 0.3f}) {
        SceneObject& p = s.Bus.CreateChild("Seated");
        p.GetTransform().LocalPosition = Vec3(0, 0, z);
        p.AddComponent<CapsuleCollider>();
        seated.push_back(&p);
    }
    for (int i = 0; i < 5; ++i)
        s.StepTo(0.0f);
    for (TriggerLog* log : {&s.VolumeLog, &s.BusLog, &rearLog}) {
        EXPECT_EQ(log->Enters, 1);
        EXPECT_EQ(log->Stays, 4);
    }
    for (Collider* c : s.BusLog.Arguments)
        EXPECT_EQ(c, &s.Trigger);
    for (Collider* c : rearLog.Arguments)
        EXPECT_EQ(c, &s.Trigger);
    // The volume is given one collider of the bus, the same one every step.
    ASSERT_FALSE(s.VolumeLog.Arguments.empty());
    for (Collider* c : s.VolumeLog.Arguments) {
        EXPECT_EQ(c, s.VolumeLog.Arguments.front());
        EXPECT_EQ(c->AttachedBody(), s.Bus.GetComponent<PhysicsBody>());
    }

    // Losing some of its colliders does not take the bus out of the volume.
    s.rt.Destroy(*seated[0]);
    rear.SetActive(false);
    s.StepTo(0.0f);
    s.StepTo(0.0f);
    EXPECT_EQ(s.VolumeLog.Enters, 1);
    EXPECT_EQ(s.VolumeLog.Leaves, 0);
    EXPECT_EQ(s.VolumeLog.Stays, 6);
    EXPECT_EQ(s.BusLog.Leaves, 0);
    EXPECT_EQ(s.BusLog.Stays, 6);

    // Leaving is heard once, when the last collider is out.
    s.StepTo(3.0f);
    s.StepTo(3.0f);
    EXPECT_EQ(s.VolumeLog.Leaves, 1);
    EXPECT_EQ(s.BusLog.Leaves, 1);
}

TEST(Trigger, AColliderJoiningABodyInsideTheVolumeIsNoNewEnter)
{
    // A passenger walks into the bus while it stands in the volume and is
    // parented to it: the bus was already in, so nobody hears a new enter.
    TriggerScene s;
    SceneObject& walker = s.rt.CreateObject("Walker");
    walker.GetTransform().LocalPosition = Vec3(0.2f, 0, 0.3f);
    walker.AddComponent<PhysicsBody>().SetKinematic(true);
    walker.AddComponent<CapsuleCollider>();
    s.StepTo(0.0f);
    s.StepTo(0.0f);
    EXPECT_EQ(s.VolumeLog.Enters, 2) << "the bus and the walker, each a body";
    s.rt.Destroy(*walker.GetComponent<PhysicsBody>());
    walker.SetParent(&s.Bus, true);
    for (int i = 0; i < 3; ++i)
        s.StepTo(0.0f);
    EXPECT_EQ(s.VolumeLog.Enters, 2);
    EXPECT_EQ(s.VolumeLog.Leaves, 1) << "the walker's own body is gone";
    EXPECT_EQ(s.BusLog.Enters, 1);
    EXPECT_EQ(s.BusLog.Stays, 4);
}

TEST(Trigger, PassengerLayerStillTriggersThoughItPassesThroughVehicles)
{
    Runtime rt;
    SceneObject& volume = rt.CreateObject("Volume");
    auto& trigger = volume.AddComponent<BoxCollider>(Vec3(4, 1, 4));
    trigger.IsTrigger = true;
    trigger.Layer = PhysicsLayer::Vehicle;   // a trigger's layer does not filter what it reports
    auto& log = volume.AddComponent<TriggerLog>();
    SceneObject& bus = rt.CreateObject("Bus");
    bus.GetTransform().LocalPosition = Vec3(0, -3, 0);
    bus.AddComponent<BoxCollider>(Vec3(4, 1, 4)).Layer = PhysicsLayer::Vehicle;

    SceneObject& passenger = rt.CreateObject("Passenger");
    passenger.GetTransform().LocalPosition = Vec3(0, 3, 0);
    passenger.AddComponent<PhysicsBody>().SetFreezeRotation(true);
    passenger.AddComponent<CapsuleCollider>().Layer = PhysicsLayer::Passenger;
    rt.RunFor(2.0, Step);
    EXPECT_LT(passenger.GetTransform().Position().y, -5.0f) << "fell through the bus";
    EXPECT_EQ(log.Enters, 1);
    EXPECT_EQ(log.Leaves, 1);
}

TEST(Trigger, HidingEitherSideEndsThePairWithALeaveToTheOtherSide)
{
    TriggerScene s;
    s.StepTo(0.0f);
    s.StepTo(0.0f);
    ASSERT_EQ(s.VolumeLog.Enters, 1);
    s.Volume.SetActive(false);
    s.StepTo(0.0f);
    EXPECT_EQ(s.BusLog.Leaves, 1);
    EXPECT_EQ(s.VolumeLog.Leaves, 0) << "a hidden object hears nothing";
    s.Volume.SetActive(true);
    s.StepTo(0.0f);
    EXPECT_EQ(s.BusLog.Enters, 2);

    s.Bus.SetActive(false);
    s.StepTo(0.0f);
    EXPECT_EQ(s.VolumeLog.Leaves, 1);
    EXPECT_EQ(s.BusLog.Leaves, 1);
}

TEST(Trigger, DestroyingEitherObjectInsideStayIsSafe)
{
    for (bool destroyTrigger : {true, false}) {
        std::vector<std::string> heard;
        auto count = [&](const std::string& entry) { return std::count(heard.begin(), heard.end(), entry); };
        TriggerScene s;
        // Another behaviour on the bus, after the one that destroys: it must
        // not hear of a pair whose side is being destroyed.
        auto& late = s.Bus.AddComponent<TriggerLog>();
        late.Label = "Late";
        for (TriggerLog* log : {&s.BusLog, &s.VolumeLog, &late})
            log->Shared = &heard;
        s.BusLog.OnStay = [&](Collider& other) { s.rt.Destroy(destroyTrigger ? other.Owner() : s.Bus); };
        s.StepTo(0.0f);
        s.StepTo(0.0f);
        EXPECT_EQ(count("Bus:stay"), 1);
        EXPECT_EQ(count("Late:stay"), 0);
        EXPECT_EQ(count("Volume:stay"), 1) << "the trigger's side is told first";
        for (int i = 0; i < 5; ++i)
            s.rt.Frame(Step);
        EXPECT_EQ(s.rt.FindRoot(destroyTrigger ? "Volume" : "Bus"), nullptr);
        EXPECT_EQ(count("Bus:stay") + count("Volume:stay"), 2) << "nothing after the destroy";
        EXPECT_EQ(count("Bus:leave") + count("Volume:leave"), 0) << "a destroyed side ends its pairs silently";
    }
}

TEST(Trigger, DestroyingTheTriggerInItsOwnStayCallback)
{
    std::vector<std::string> heard;
    auto count = [&](const std::string& entry) { return std::count(heard.begin(), heard.end(), entry); };
    TriggerScene s;
    s.VolumeLog.Shared = &heard;
    s.BusLog.Shared = &heard;
    s.VolumeLog.OnStay = [&](Collider&) { s.rt.Destroy(s.Volume); };
    s.rt.Clock().SetTimeScale(3.0);   // several steps in the frame of the destroy
    s.StepTo(0.0f);
    s.StepTo(0.0f);
    EXPECT_EQ(count("Volume:stay"), 1);
    EXPECT_EQ(count("Bus:stay"), 0) << "the volume's behaviour ran first and destroyed it";
    EXPECT_EQ(s.rt.FindRoot("Volume"), nullptr);
    s.rt.Clock().SetTimeScale(1.0);
    s.DriveThrough();
    EXPECT_EQ(count("Bus:leave"), 0);
    EXPECT_EQ(heard.size(), 3u) << "both enters and the volume's one stay, nothing else";
}

namespace {

// Bullet's own exact test of a trigger against a body, with a plain
// dispatcher: the colliders it finds overlapping (distance at most zero).
struct BulletOverlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* Ghost = nullptr;
    std::vector<const Collider*> Hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b, int,
                             int) override
    {
        if (cp.getDistance() > 0)
            return 0;
        for (const btCollisionObjectWrapper* w = a->getCollisionObject() == Ghost ? b : a; w; w = w->m_parent)
            if (void* p = w->getCollisionShape()->getUserPointer()) {
                if (std::find(Hits.begin(), Hits.end(), p) == Hits.end())
                    Hits.push_back(static_cast<const Collider*>(p));
                break;
            }
        return 0;
    }
};

} // namespace

// Seated passengers' capsules in a bus that drives, turns and rises through
// a turned, unevenly scaled trigger box: wholly inside, across its faces
// and outside. Each seat hears of the trigger on exactly the steps Bullet's
// own test of the pair finds its capsule overlapping.
TEST(Trigger, SeatedCapsulesOverlapWhenBulletsOwnTestSaysSo)
{
    Runtime rt;
    SceneObject& volume = rt.CreateObject("Volume");
    volume.GetTransform().LocalRotation = HeadingDegrees(20);
    volume.GetTransform().LocalScale = Vec3(1.5f, 1.0f, 0.8f);
    BoxCollider& trigger = volume.AddComponent<BoxCollider>(Vec3(3.0f, 3.0f, 10.0f));
    trigger.IsTrigger = true;
    SceneObject& bus = MakeBox(rt, "Bus", Vec3(0, 0, -14), Vec3(2.5f, 3.0f, 10.0f));
    bus.GetComponent<PhysicsBody>()->SetKinematic(true);
    std::vector<SceneObject*> seats;
    std::vector<TriggerLog*> logs;
    for (int i = 0; i < 5; ++i) {
        SceneObject& seat = bus.CreateChild("Seat" + std::to_string(i));
        seat.GetTransform().LocalPosition = Vec3(i % 2 ? 0.7f : -0.7f, 0.3f * static_cast<float>(i) - 0.4f, 3.5f - 1.7f * static_cast<float>(i));
        seat.AddComponent<CapsuleCollider>(0.3f, 1.2f);
        logs.push_back(&seat.AddComponent<TriggerLog>());
        seats.push_back(&seat);
    }
    rt.Frame(Step);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld reference(&dispatcher, &broadphase, &config);
    btCollisionObject* ghost = nullptr;
    auto& objects = rt.Physics().Native().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i]->getUserPointer() == &trigger)
            ghost = objects[i];
    ASSERT_NE(ghost, nullptr);

    int inside = 0, outside = 0;
    std::vector<int> heard(seats.size(), 0);
    for (int step = 0; step < 400; ++step) {
        const float t = static_cast<float>(step);
        bus.GetTransform().LocalPosition = Vec3(0.4f * std::sin(t * 0.05f), 0.9f * std::sin(t * 0.031f), -14.0f + 0.07f * t);
        bus.GetTransform().LocalRotation = HeadingDegrees(15.0f * std::sin(t * 0.02f)) * glm::angleAxis(0.2f * std::sin(t * 0.07f), Vec3(0, 0, 1));
        rt.Frame(Step);
        BulletOverlaps expected;
        expected.Ghost = ghost;
        reference.contactPairTest(ghost, bus.GetComponent<PhysicsBody>()->Native(), expected);
        for (size_t s = 0; s < seats.size(); ++s) {
            const int now = logs[s]->Enters + logs[s]->Stays;
            const bool heardNow = now > heard[s];
            heard[s] = now;
            const bool bullet = std::find(expected.Hits.begin(), expected.Hits.end(), seats[s]->GetComponent<CapsuleCollider>()) != expected.Hits.end();
            ASSERT_EQ(heardNow, bullet) << "seat " << s << " at step " << step;
            ++(bullet ? inside : outside);
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_GT(outside, 300);
}
