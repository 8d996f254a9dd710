/*
 * Drives a Runtime frame by frame and checks what its objects, components, scenes and clocks do,
 * in many tests by reading back a journal of hook calls. A Recorder appends one entry per hook to
 * a vector the test owns, so comparing that vector with a list checks both which hooks ran and
 * their order. Tests clear the journal to look at one frame alone, and call Frame because
 * destruction and queued scene loads take effect at its end. The last tests misuse the runtime on
 * purpose, and ChecksAbort decides whether the process should die or carry on.
 */
#include "engine/Behaviour.h"
#include "engine/Check.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes every hook it receives into a shared journal.
class Recorder : public Behaviour {
public:
    // The journal is held by reference, so recorders with different tags share one vector and
    // their entries interleave in the order the hooks ran.
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    // The note comes before the callback, so whatever the callback sets off lands after this
    // entry, as "b:create" does after "a:update". An unset onUpdate is skipped, because calling an
    // empty std::function throws.
    void OnUpdate() override { Note("update"); if (onUpdate) onUpdate(); }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
    std::function<void()> onUpdate;

private:
    void Note(const std::string& what) { journal_.push_back(tag_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

// Copies the journal without the entries that end in tail, keeping the order of the rest:
// {"r:create", "r:late"} with ":late" gives {"r:create"}. The size test has to come first, since
// for an entry shorter than tail the unsigned subtraction would wrap and compare would throw.
std::vector<std::string> Without(const std::vector<std::string>& j, const std::string& tail)
{
    std::vector<std::string> out;
    for (auto& s : j)
        if (s.size() < tail.size() || s.compare(s.size() - tail.size(), tail.size(), tail) != 0)
            out.push_back(s);
    return out;
}

} // namespace

TEST(Runtime, HooksRunInTheWrittenOrderAndCreationDuringAFrameStartsNextFrame)
{
    std::vector<std::string> j;   // outlives the runtime: OnDestroy writes to it
    Runtime rt;
    SceneObject& a = rt.CreateObject("A");
    auto& ra = a.AddComponent<Recorder>(j, "a");
    // Create and enable run inside AddComponent, with no frame needed, when the object is active.
    // The first-frame hook is still owed and shows up in the next Frame.
    EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable"}));

    ra.onUpdate = [&] {
        // The callback runs in both frames below, so the lookup keeps the second one from adding
        // another B and its hooks to the journal.
        if (!a.FindChild("B")) {
            SceneObject& b = a.CreateChild("B");
            b.AddComponent<Recorder>(j, "b");
        }
    };
    j.clear();
    rt.Frame(0.016);
    // b is created inside a's update; it gets no first frame, update or late update this frame.
    EXPECT_EQ(j, (std::vector<std::string>{"a:first", "a:update", "b:create", "b:enable", "a:late"}));
    j.clear();
    rt.Frame(0.016);
    // The first-frame hook of b runs ahead of all updates, even a's, and from then on a and b go
    // in the order they were created within each phase.
    EXPECT_EQ(j, (std::vector<std::string>{"b:first", "a:update", "b:update", "a:late", "b:late"}));
}

namespace {
struct JournalPoller : FramePoller {
    std::vector<std::string>& Journal;
    explicit JournalPoller(std::vector<std::string>& journal) : Journal(journal) {}
    void PollFrame() override { Journal.push_back("poll"); }
};
} // namespace

// Pollers run after the input hook and before anything of the game, so a
// sequence waiting on their work resumes in the same frame.
TEST(Runtime, PollersRunAfterInputAndBeforeTheMainQueueAndTheGame)
{
    std::vector<std::string> j;
    Runtime rt;
    JournalPoller poller(j);
    rt.SetInputHook([&] {
        j.push_back("input");
        // Pushed afresh by the hook in each frame. That "queue" follows "poll" in the same frame
        // shows that the main queue is drained after the pollers, not at the start of the frame.
        rt.MainQueue().TryPush([&] { j.push_back("queue"); });
    });
    rt.AddPoller(poller);
    rt.AddPoller(poller);   // once only
    SceneObject& a = rt.CreateObject("A");
    a.AddComponent<Recorder>(j, "a");
    // Uses up the one-time "a:first" entry, so the frame measured next holds only what recurs.
    rt.Frame(0.016);
    j.clear();
    rt.Frame(0.016);
    EXPECT_EQ(j, (std::vector<std::string>{"input", "poll", "queue", "a:update", "a:late"}));
    // One removal is enough although the poller was added twice, because the second add left no
    // second entry.
    rt.RemovePoller(poller);
    j.clear();
    rt.Frame(0.016);
    EXPECT_EQ(j, (std::vector<std::string>{"input", "queue", "a:update", "a:late"}));
}

TEST(Runtime, ActiveInHierarchyFollowsParentsAndDrivesEnableDisable)
{
    std::vector<std::string> j;   // outlives the runtime: OnDestroy writes to it
    Runtime rt;
    SceneObject& root = rt.CreateObject("Root");
    SceneObject& child = root.CreateChild("Child");
    // Hidden before the component is added, so that creation has to wait. Added to an active
    // object, the recorder would have written its entries at once.
    child.SetActive(false);
    child.AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.empty()) << "a hidden object creates nothing";
    root.SetActive(false);
    // The child's own flag is now on while its root is off. Activity in the hierarchy needs both,
    // so nothing runs until the root is shown.
    child.SetActive(true);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(j.empty());
    root.SetActive(true);
    EXPECT_TRUE(child.IsActiveInHierarchy());
    EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable"}));
    // Hiding and showing again yields a disable and an enable but no second create: creation
    // happens once, enabling as often as the object becomes active. No Frame is called in this
    // test, so these hooks run within SetActive itself.
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable", "c:disable", "c:enable"}));
}

TEST(Runtime, DisabledBehaviourIsCreatedButStartsOnlyOnceEnabled)
{
    std::vector<std::string> j;   // outlives the runtime: OnDestroy writes to it
    Runtime rt;
    SceneObject& o = rt.CreateObject("O");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(j, "r");
    // Switched off while the object is still hidden, so that activation finds a disabled
    // behaviour. It then gets its create hook, but neither enable nor first frame nor update.
    r.SetEnabled(false);
    o.SetActive(true);
    rt.Frame(0.016);
    EXPECT_EQ(j, (std::vector<std::string>{"r:create"}));
    r.SetEnabled(true);
    rt.Frame(0.016);
    // Late updates are filtered out since they are not the point here. The frame run while the
    // behaviour was disabled left no trace, so the first-frame hook was postponed and not lost.
    EXPECT_EQ(Without(j, ":late"), (std::vector<std::string>{"r:create", "r:enable", "r:first", "r:update"}));
}

TEST(Runtime, DestroyIsDeferredToTheEndOfTheFrameAndSafeInsideCallbacks)
{
    std::vector<std::string> j;   // outlives the runtime: OnDestroy writes to it
    Runtime rt;
    SceneObject& a = rt.CreateObject("A");
    SceneObject& b = rt.CreateObject("B");
    auto& ra = a.AddComponent<Recorder>(j, "a");
    b.AddComponent<Recorder>(j, "b");
    WeakRef<SceneObject> weakA = a.Weak();
    // Gets the first-frame hooks out of the way before the frame under test.
    rt.Frame(0.016);
    // a destroys itself and b during its own update: b gets no further update,
    // both go at the end of the frame, and the handle turns empty then.
    ra.onUpdate = [&] {
        // Destroy only marks the object here. The std::function being run is a member of a's
        // recorder, so deleting a on the spot would destroy the callback in the middle of its own
        // call.
        rt.Destroy(a);
        rt.Destroy(b);
        EXPECT_TRUE(weakA) << "still there until the end of the frame";
    };
    j.clear();
    rt.Frame(0.016);
    // There is no "a:late" either: once marked, an object gets no further frame hooks, only
    // disable and then destroy, in the order the destroys were asked for.
    EXPECT_EQ(j, (std::vector<std::string>{"a:update", "a:disable", "a:destroy", "b:disable", "b:destroy"}));
    EXPECT_FALSE(weakA);
    EXPECT_EQ(rt.FindRoot("A"), nullptr);
    EXPECT_EQ(rt.FindRoot("B"), nullptr);
}

TEST(Runtime, DestroyingAComponentRemovesOnlyIt)
{
    std::vector<std::string> j;   // outlives the runtime: OnDestroy writes to it
    Runtime rt;
    SceneObject& o = rt.CreateObject("O");
    auto& r = o.AddComponent<Recorder>(j, "r");
    WeakRef<Recorder> weak = WeakRef<Recorder>::From(&r);
    rt.Destroy(r);
    // Lookup stops finding the component as soon as it is marked, while the object that holds it
    // stays alive. The memory and the weak handle last until the end of the frame.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr) << "a component being destroyed is no longer found";
    rt.Frame(0.016);
    EXPECT_FALSE(weak);
    EXPECT_EQ(rt.FindRoot("O"), &o);
    // No "r:first" appears, because the component was marked before its first frame came.
    EXPECT_EQ(j, (std::vector<std::string>{"r:create", "r:enable", "r:disable", "r:destroy"}));
}

TEST(Runtime, FindChildReparentAndPaths)
{
    Runtime rt;
    SceneObject& root = rt.CreateObject("Root");
    SceneObject& a = root.CreateChild("A");
    SceneObject& b = root.CreateChild("B");
    SceneObject& leaf = a.CreateChild("Leaf");
    EXPECT_EQ(root.FindChild("B"), &b);
    EXPECT_EQ(root.FindChild("Leaf"), nullptr) << "only direct children";
    EXPECT_EQ(rt.FindByPath("Root/A/Leaf"), &leaf);

    root.GetTransform().LocalPosition = Vec3(10, 0, 0);
    a.GetTransform().LocalPosition = Vec3(1, 2, 3);
    b.GetTransform().LocalPosition = Vec3(-5, 0, 0);
    b.GetTransform().LocalRotation = HeadingDegrees(90);
    // The leaf's own position is still zero, so its world x is the sum of its ancestors: 10 from
    // the root plus 1 from a.
    EXPECT_NEAR(leaf.GetTransform().Position().x, 11.0f, 1e-5f);

    // The new parent sits at world x 5 and is turned by 90 degrees, so keeping the world place at
    // (11, 2, 3) means working out a new local position. Merely swapping the parent pointer would
    // move the leaf.
    leaf.SetParent(&b, true);   // keeps its world place
    EXPECT_EQ(leaf.Parent(), &b);
    EXPECT_EQ(b.ChildCount(), 1u);
    EXPECT_NEAR(glm::distance(leaf.GetTransform().Position(), Vec3(11, 2, 3)), 0.0f, 1e-4f);

    leaf.GetTransform().LocalPosition = Vec3(0, 0, 1);
    // The local (0, 0, 1) is now read in a's frame: (10, 0, 0) + (1, 2, 3) + (0, 0, 1) = (11, 2,
    // 4).
    leaf.SetParent(&a, false);  // keeps its local values
    EXPECT_NEAR(glm::distance(leaf.GetTransform().Position(), Vec3(11, 2, 4)), 0.0f, 1e-4f);
    EXPECT_EQ(rt.FindByPath("Root/A/Leaf"), &leaf);

    // Children keep their order.
    SceneObject& c = root.CreateChild("C");
    std::vector<SceneObject*> kids = root.Children();
    EXPECT_EQ(kids, (std::vector<SceneObject*>{&a, &b, &c}));
}

TEST(Runtime, LookAtTurnsForwardTowardsTheTarget)
{
    Runtime rt;
    SceneObject& o = rt.CreateObject("O");
    o.GetTransform().LocalPosition = Vec3(1, 0, 1);
    // The target is a world point and not a direction: from (1, 0, 1) to (1, 0, 11) the offset is
    // (0, 0, 10), which makes forward +z.
    o.GetTransform().LookAt(Vec3(1, 0, 11));
    EXPECT_NEAR(glm::distance(o.GetTransform().Forward(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
    o.GetTransform().LookAt(Vec3(-9, 0, 1));
    EXPECT_NEAR(glm::distance(o.GetTransform().Forward(), Vec3(-1, 0, 0)), 0.0f, 1e-4f);
    o.GetTransform().LookAt(Vec3(1, 10, 1));   // straight up still gives a valid rotation
    EXPECT_NEAR(glm::distance(o.GetTransform().Forward(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
}

namespace {
class Probe : public Behaviour {
public:
    int Value = 0;
    int Updates = 0;
    void OnUpdate() override { ++Updates; }
};
class Counter : public Behaviour {
public:
    // Static, so it counts creations across all runtimes in the process. A test that reads it must
    // set it to zero first.
    static inline int Created = 0;
    void OnCreate() override { ++Created; }
};
} // namespace

TEST(Runtime, SceneLoadReplacesObjectsAtTheEndOfTheFrameAndSurvivorsKeepState)
{
    Runtime rt;
    Counter::Created = 0;
    rt.Scenes().Register("One", [](Runtime& r) {
        SceneObject& keep = r.CreateObject("Keeper");
        keep.AddComponent<Probe>();
        r.CreateObject("Plain").AddComponent<Counter>();
        EXPECT_EQ(Counter::Created, 0) << "creation waits until the builder is done";
    });
    rt.Scenes().Register("Two", [](Runtime& r) { r.CreateObject("Other"); });
    // Runs the builder and the postponed creation hooks before it returns, so the count goes from
    // 0 inside the builder to 1 on the next line without a frame.
    rt.Scenes().LoadNow("One");
    EXPECT_EQ(Counter::Created, 1);
    SceneObject* keeper = rt.FindRoot("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Marks the keeper to survive later loads. The value 42 set next is the state that shows
    // whether it was kept or built anew.
    rt.KeepAcrossLoads(*keeper);
    keeper->GetComponent<Probe>()->Value = 42;

    rt.Frame(0.016);
    rt.Scenes().Load("Two");
    EXPECT_NE(rt.FindRoot("Plain"), nullptr) << "a load takes effect at the end of the frame";
    rt.Frame(0.016);
    EXPECT_EQ(rt.FindRoot("Plain"), nullptr);
    ASSERT_NE(rt.FindRoot("Other"), nullptr);
    // Compares addresses: the survivor must be the same object, since callers may still hold
    // references to it.
    ASSERT_EQ(rt.FindRoot("Keeper"), keeper);
    EXPECT_EQ(keeper->GetComponent<Probe>()->Value, 42);
    EXPECT_EQ(rt.Scenes().ActiveScene(), "Two");
    EXPECT_EQ(rt.FindFirst<Probe>(), keeper->GetComponent<Probe>());
}

TEST(Runtime, FindFirstSkipsHiddenAndWeakHandlesTrackLiveness)
{
    Runtime rt;
    SceneObject& hidden = rt.CreateObject("Hidden");
    hidden.AddComponent<Probe>();
    hidden.SetActive(false);
    EXPECT_EQ(rt.FindFirst<Probe>(), nullptr);
    SceneObject& shown = rt.CreateObject("Shown");
    Probe& p = shown.AddComponent<Probe>();
    EXPECT_EQ(rt.FindFirst<Probe>(), &p);

    WeakRef<Probe> weak = WeakRef<Probe>::From(&p);
    EXPECT_TRUE(weak);
    rt.Scenes().Register("Empty", [](Runtime&) {});
    // Called outside a frame, LoadNow removes the old scene's objects at once, so the handle is
    // already empty on the next line.
    rt.Scenes().LoadNow("Empty");
    EXPECT_FALSE(weak) << "a handle to an object of an unloaded scene reads as empty";
    EXPECT_EQ(weak.Get(), nullptr);
}

TEST(Runtime, PhysicsStepsFollowGameTimeWithACap)
{
    // The cases share this one runtime, so time left over from one counts in the next and their
    // order matters. The second owes 0.05 + 0.01 = 0.06 s, which is 3 steps. The last adds 0.04 x
    // 0.5 = 0.02 s and takes just 1 step, which shows that the hitch before it left no backlog.
    Runtime rt;
    struct Case { double scale; double dt; int steps; };
    // 0.05 s owes 2 steps and carries 0.01 s; a frozen clock owes none; a
    // two-second hitch is capped rather than replayed.
    std::vector<Case> cases{{1.0, 0.05, 2}, {1.0, 0.05, 3}, {0.0, 0.5, 0}, {1.0, 2.0, Runtime::MaxStepsPerFrame}, {0.5, 0.04, 1}};
    for (const Case& c : cases) {
        rt.Clock().SetTimeScale(c.scale);
        rt.Frame(c.dt);
        EXPECT_EQ(rt.PhysicsStepsLastFrame(), c.steps) << "scale " << c.scale << " dt " << c.dt;
    }
}

TEST(Runtime, ClocksCountExactlyAndTheGameClockScales)
{
    Runtime rt;
    // Adding 0.1 ten times in doubles gives slightly less than 1. Whole ticks add up exactly,
    // which is why the checks below can compare with equality.
    for (int i = 0; i < 10; ++i)
        rt.Frame(0.1);
    EXPECT_EQ(rt.Clock().GameTicks(), GameClock::TicksPerSecond);
    rt.Clock().SetTimeScale(0.0);
    rt.Frame(0.5);
    EXPECT_EQ(rt.Clock().GameTime(), 1.0);
    EXPECT_EQ(rt.Clock().RealTime(), 1.5);
    EXPECT_EQ(rt.Clock().DeltaTime(), 0.0);
    rt.Clock().SetTimeScale(2.0);
    // At double speed 0.25 s of real time is 0.5 s of game time, taking the game clock from 1.0 to
    // 1.5.
    rt.Frame(0.25);
    EXPECT_EQ(rt.Clock().GameTime(), 1.5);
    // A negative scale is held at zero, so game time can stand still but not run backwards.
    rt.Clock().SetTimeScale(-3.0);
    EXPECT_EQ(rt.Clock().GetTimeScale(), 0.0);
}

// Spans from outside (a script's wait, a level's time) never wrap round.
TEST(GameClock, HugeAndNonFiniteSpansAreHeldNotWrapped)
{
    // The largest tick count a span converts to. Larger and infinite spans are held here, negative
    // ones at its mirror image, and NaN, which has no sign to go by, becomes zero.
    const int64_t most = GameClock::ToTicks(GameClock::MaxSeconds);
    EXPECT_GT(most, 0);
    EXPECT_EQ(GameClock::ToTicks(1e300), most);
    EXPECT_EQ(GameClock::ToTicks(std::numeric_limits<double>::infinity()), most);
    EXPECT_EQ(GameClock::ToTicks(-1e300), -most);
    EXPECT_EQ(GameClock::ToTicks(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(GameClock::ToTicks(0.1) * 10, GameClock::ToTicks(1.0));
    GameClock clock;
    clock.SetTimeScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.GetTimeScale(), 0.0);
}

namespace {

// Destroys a fresh object from its own OnDestroy, without end.
class EndlessDestroyer : public Behaviour {
public:
    // Leaves the runtime with one more object to destroy for each one it finishes, so a loop that
    // runs until nothing is pending would not come to an end.
    void OnDestroy() override
    {
        SceneObject& next = GetRuntime().CreateObject("Next");
        next.AddComponent<EndlessDestroyer>();
        GetRuntime().Destroy(next);
    }
};

struct Misuse {
    const char* Name;
    // Builds its own runtimes, because it runs in a child process and has to leave nothing behind
    // in the test itself.
    std::function<void()> Do;
    const char* Advice;   // part of the message that says what to do instead
};

} // namespace

// Misuses that used to pass in silence are reported with what to do instead:
// debug and sanitizer builds stop there, release builds log and carry on.
TEST(RuntimeChecks, MisusesAreReportedWithWhatToDoInstead)
{
    // In this style the child process starts the test binary afresh instead of going on from a
    // fork, which keeps death tests dependable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Misuse> misuses = {
        {"destroy an object of another runtime",
         [] {
             Runtime other;
             SceneObject& stranger = other.CreateObject("Stranger");
             Runtime here;
             here.Destroy(stranger);
         },
         "object.GetRuntime\\(\\).Destroy"},
        {"parent under an object of another runtime",
         [] {
             Runtime other;
             SceneObject& parent = other.CreateObject("Parent");
             Runtime here;
             here.CreateObject("Child").SetParent(&parent);
         },
         "create the object in the parent's runtime"},
        {"add a component to an object being destroyed",
         [] {
             Runtime rt;
             SceneObject& doomed = rt.CreateObject("Doomed");
             rt.Destroy(doomed);
             doomed.AddComponent<EndlessDestroyer>();
         },
         "add it to a live object"},
        {"destroys that never end",
         [] {
             Runtime rt;
             SceneObject& first = rt.CreateObject("First");
             first.AddComponent<EndlessDestroyer>();
             rt.Destroy(first);
             // The first destroy is only carried out at the end of a frame, so the chain does not
             // start before this call.
             rt.Frame(0.02);
         },
         "do not destroy new objects from OnDestroy"},
    };
    for (const Misuse& m : misuses) {
        SCOPED_TRACE(m.Name);
        // Advice is pasted in as part of a regular expression and matched against the child's
        // error output, so the table has to escape special characters such as parentheses.
        const std::string pattern = std::string("Check failed: .*") + m.Advice;
        // Where checks abort, the child must die with the message. Elsewhere it must print the
        // same message and still reach exit(0), which proves that the misuse returned.
        if (ChecksAbort())
            EXPECT_DEATH(m.Do(), pattern);
        else
            EXPECT_EXIT({ m.Do(); std::exit(0); }, ::testing::ExitedWithCode(0), pattern);
    }
}

// The misuse is refused, not half done: the stranger is still there, the
// child still a root of its own runtime.
TEST(RuntimeChecks, ReleaseBuildsRefuseTheMisuseAndGoOn)
{
    if (ChecksAbort())
        GTEST_SKIP() << "debug builds stop at the check";
    Runtime other;
    SceneObject& stranger = other.CreateObject("Stranger");
    {
        // The inner scope ends this runtime before the other one is examined, so its teardown must
        // leave the stranger alone too.
        Runtime here;
        SceneObject& child = here.CreateObject("Child");
        here.Destroy(stranger);
        child.SetParent(&stranger);
        here.Frame(0.02);
        EXPECT_EQ(child.Parent(), nullptr);
        EXPECT_EQ(here.FindRoot("Child"), &child);
        // One line for each refused call, the Destroy and the SetParent.
        EXPECT_EQ(here.Log().Lines().size(), 2u);
    }
    // Destruction waits for the end of a frame, so the owner has to run one before the stranger's
    // survival means anything.
    other.Frame(0.02);
    EXPECT_EQ(other.FindRoot("Stranger"), &stranger);
    EXPECT_FALSE(stranger.IsPendingDestroy());
}
