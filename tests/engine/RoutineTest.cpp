/*
 * Tests coroutines that belong to a behaviour: starting one runs it to its first co_await, and
 * later frames resume it once that wait is over. A wait can follow game time, real time, the next
 * frame or a condition, and a time scale of 0 freezes game time while real time goes on. The tests
 * advance time by hand, in single frames or in spans, so they can look just before and just after
 * a wait should end.
 */
#include "engine/Behaviour.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Host : public Behaviour {};

// The parameters are references kept in the coroutine's frame, so the list and the runtime have to
// outlive the routine.
Routine Steps(std::vector<std::string>& out, Runtime& rt)
{
    out.push_back("start");
    co_await WaitGameSeconds(1.0);
    out.push_back("game1 at " + std::to_string(rt.Clock().GameTime()));
    co_await WaitRealSeconds(0.5);
    out.push_back("real");
    co_await NextFrame();
    out.push_back("frame");
}

Routine Notice(SceneObject& panel)
{
    panel.SetActive(true);
    co_await WaitRealSeconds(5.0);
    panel.SetActive(false);
}

Routine WaitFor(bool& flag, int& resumed)
{
    // The flag is captured by reference, so a later check sees what the test has set since.
    co_await WaitUntil([&flag] { return flag; });
    ++resumed;
}

} // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitThenFollowsTheClocks)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    std::vector<std::string> out;
    h.StartRoutine(Steps(out, rt));
    EXPECT_EQ(out, (std::vector<std::string>{"start"}));
    for (int i = 0; i < 9; ++i)
        rt.Frame(0.1);
    EXPECT_EQ(out.size(), 1u);
    rt.Frame(0.1);   // exactly 1.0 s of game time
    // Summed as doubles, ten steps of 0.1 come out just under 1, so this also checks that the
    // clock does not finish the wait a frame late.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "game1 at 1.000000");
    rt.Clock().SetTimeScale(0.0);   // real-time waits ignore the frozen clock
    rt.Frame(0.25);
    rt.Frame(0.25);
    // Two frames of 0.25 s complete the 0.5 s wait. The NextFrame after it needs one more frame,
    // so "frame" is not in the list yet.
    ASSERT_EQ(out.size(), 3u);
    rt.Frame(0.01);
    EXPECT_EQ(out.back(), "frame");
}

TEST(Routine, GameTimeWaitsAndDelayedCallsStandStillWhileFrozen)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    int calls = 0;
    h.Invoke("Later", 2.0, [&] { ++calls; });
    EXPECT_TRUE(h.IsInvoking("Later"));
    rt.RunFor(1.0);
    rt.Clock().SetTimeScale(0.0);
    rt.RunFor(60.0);
    EXPECT_EQ(calls, 0);
    rt.Clock().SetTimeScale(1.0);
    // One of the two seconds passed before the freeze and the frozen 60 added none, so 1.05 s more
    // is enough.
    rt.RunFor(1.05);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsInvoking("Later"));
}

TEST(Routine, RealTimeNoticeHidesEvenWhilePaused)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    SceneObject& panel = rt.CreateObject("Panel");
    panel.SetActive(false);
    h.StartRoutine(Notice(panel));
    EXPECT_TRUE(panel.IsActiveSelf());
    rt.Clock().SetTimeScale(0.0);
    // 4.9 s and then 0.2 s more fall on either side of the five-second wait.
    rt.RunFor(4.9);
    EXPECT_TRUE(panel.IsActiveSelf());
    rt.RunFor(0.2);
    EXPECT_FALSE(panel.IsActiveSelf());
}

TEST(Routine, WaitUntilChecksFromTheNextFrame)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    bool flag = true;
    int resumed = 0;
    h.StartRoutine(WaitFor(flag, resumed));
    EXPECT_EQ(resumed, 0) << "never resumes inside the call that started it";
    // The condition was true from the start, yet it takes this frame to resume the routine.
    rt.Frame(0.016);
    EXPECT_EQ(resumed, 1);
    flag = false;
    h.StartRoutine(WaitFor(flag, resumed));
    rt.RunFor(1.0);
    EXPECT_EQ(resumed, 1);
    flag = true;
    rt.Frame(0.016);
    EXPECT_EQ(resumed, 2);
}

TEST(Routine, EndsWithItsBehaviour)
{
    Runtime rt;
    SceneObject& o = rt.CreateObject("H");
    Host& h = o.AddComponent<Host>();
    bool flag = false;
    int resumed = 0;
    int called = 0;
    h.StartRoutine(WaitFor(flag, resumed));
    h.Invoke("X", 0.5, [&] { ++called; });
    // The delayed call is counted along with the coroutine.
    EXPECT_EQ(rt.Routines().Count(), 2u);
    rt.Destroy(o);
    rt.Frame(0.016);
    EXPECT_EQ(rt.Routines().Count(), 0u);
    // With the condition now true and the 0.5 s delay about to pass, both would fire if either had
    // survived its behaviour.
    flag = true;
    rt.RunFor(1.0);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(called, 0);
}

TEST(Routine, StoppingItselfFromInsideIsSafe)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    int after = 0;
    // What the coroutine needs comes in as parameters, which are kept in its frame; captures would
    // stay in the lambda object and depend on its lifetime.
    auto selfStop = [](Host& host, int& n) -> Routine {
        co_await NextFrame();
        host.StopAllRoutines();
        ++n;   // runs to the next wait, then is gone
        co_await NextFrame();
        ++n;
    };
    h.StartRoutine(selfStop(h, after));
    rt.RunFor(0.5);
    // 1 rather than 2, because the second NextFrame is never resumed.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST(Routine, FinishedSequencesBeforeLiveOnesAreCleanedUp)
{
    Runtime rt;
    Host& h = rt.CreateObject("H").AddComponent<Host>();
    bool flag = false;
    int resumed = 0;
    auto quick = []() -> Routine { co_await NextFrame(); };
    // A sequence that ends sits in front of one that keeps waiting.
    h.StartRoutine(quick());
    h.StartRoutine(WaitFor(flag, resumed));
    rt.Frame(0.016);
    rt.Frame(0.016);
    // The ended sequence is gone and the waiting one behind it is kept. The resume below shows
    // that removing the entry in front did not lose it.
    EXPECT_EQ(rt.Routines().Count(), 1u);
    flag = true;
    rt.Frame(0.016);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}
