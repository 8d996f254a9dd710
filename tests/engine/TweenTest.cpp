/*
 * Checks the easing curves as plain functions of progress, then runs tweens through a Runtime at
 * 60 frames a second and reads the values they write. A test starts tweens on scene objects, lets
 * Frame or RunFor carry game time forward, and compares the transform or interface element with
 * the value worked out for that moment. Most of these use a linear curve, so that the value tells
 * the progress directly. Others cover when tweens tick within a frame, how they end with their
 * object, and when completion calls run.
 */
#include "engine/Behaviour.h"
#include "engine/Runtime.h"
#include "engine/anim/Ease.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr double Dt = 1.0 / 60.0;

// Signed angle of q in degrees, positive when it turns about axis and negative when it turns the
// other way. glm::angle gives no negative angles, so the sign comes from comparing the rotation's
// axis with the given one. A rotation about a perpendicular axis gives 0.
float AngleAbout(const Quat& q, const Vec3& axis) { return glm::degrees(glm::angle(q)) * glm::sign(glm::dot(glm::axis(q), axis)); }

// Writes down, in its late update, the x scale its object has then.
class ScaleWatcher : public Behaviour {
public:
    // Both lists get one entry per frame, so equal indices belong to the same frame as long as
    // they are cleared together. A difference between the two shows what changed between the
    // update and the late update.
    std::vector<float> SeenInUpdate;
    std::vector<float> SeenInLateUpdate;
    void OnUpdate() override { SeenInUpdate.push_back(GetTransform().LocalScale.x); }
    void OnLateUpdate() override { SeenInLateUpdate.push_back(GetTransform().LocalScale.x); }
};

} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by number, which relies on its values running from 0 without gaps and on
    // InOutBounce being the last. A curve added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(EaseType::InOutBounce); ++i) {
        SCOPED_TRACE(i);
        const auto type = static_cast<EaseType>(i);
        // Exact equality is meant: a tween must finish on its target and not a rounding error away
        // from it.
        EXPECT_EQ(Ease::Evaluate(type, 0.0f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(type, 1.0f), 1.0f);
        EXPECT_EQ(Ease::Evaluate(type, -3.0f), 0.0f) << "progress is clamped";
        EXPECT_EQ(Ease::Evaluate(type, 7.0f), 1.0f);
    }
}

TEST(Ease, NamedCurvesHaveTheirStandardShape)
{
    struct Case {
        EaseType Type;
        float T;
        float Expected;
    };
    // The values follow from the formulas. InOutQuad at 0.25 is 2 x 0.25 x 0.25 = 0.125, and
    // InBounce is OutBounce mirrored, 1 - 0.765625 = 0.234375. InBack is below zero at the middle
    // because it first pulls back, so results may leave the range 0 to 1.
    const Case cases[] = {
        {EaseType::Linear, 0.3f, 0.3f},          {EaseType::InQuad, 0.5f, 0.25f},
        {EaseType::OutQuad, 0.5f, 0.75f},        {EaseType::InOutQuad, 0.25f, 0.125f},
        {EaseType::InOutQuad, 0.75f, 0.875f},    {EaseType::InCubic, 0.5f, 0.125f},
        {EaseType::OutCubic, 0.5f, 0.875f},      {EaseType::InOutSine, 0.5f, 0.5f},
        {EaseType::InBounce, 0.5f, 0.234375f},   {EaseType::OutBounce, 0.5f, 0.765625f},
        {EaseType::InExpo, 0.5f, 0.03125f},      {EaseType::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        EXPECT_NEAR(Ease::Evaluate(c.Type, c.T), c.Expected, 1e-5f);
    }
}

TEST(Tween, ScaleToCountsGameTimeAndLandsExactlyOnItsTarget)
{
    Runtime rt;
    SceneObject& icon = rt.CreateObject("Icon");
    int completions = 0;
    rt.Tweens().ScaleTo(icon, Vec3(2.0f), 1.0).SetEase(EaseType::Linear).OnComplete([&] { ++completions; });
    // Thirty frames make half of the one-second tween, so the scale is 1 + 0.5 x (2 - 1) = 1.5.
    rt.RunFor(0.5, Dt);
    EXPECT_NEAR(icon.GetTransform().LocalScale.x, 1.5f, 1e-4f);

    // Frozen game time holds it; real time passing does not count.
    rt.Clock().SetTimeScale(0.0);
    // RunFor keeps running frames for 3 s while the game clock stands still. Were the tween to
    // count real time, it would be finished by now.
    rt.RunFor(3.0, Dt);
    EXPECT_NEAR(icon.GetTransform().LocalScale.x, 1.5f, 1e-4f);
    rt.Clock().SetTimeScale(1.0);

    rt.RunFor(0.5, Dt);
    // The end value is compared exactly, unlike the values on the way, which carry rounding. The
    // completion call comes once and the finished tween leaves the count.
    EXPECT_EQ(icon.GetTransform().LocalScale, Vec3(2.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rt.Tweens().Count(), 0);
    rt.RunFor(1.0, Dt);
    EXPECT_EQ(completions, 1);
}

TEST(Tween, LoopModesDecideWhereTheSecondCycleGoes)
{
    struct Case {
        const char* Name;
        LoopType Loop;
        float ScaleAfterOneAndAQuarter;   // cycles of 1 s from 1 to 2, linear
        bool IsCompleted;
    };
    // After 1.25 cycles, no loop rests at 2, restart is a quarter into a new cycle at 1.25, and
    // ping-pong is a quarter of the way back at 2 - 0.25 = 1.75.
    const Case cases[] = {
        {"none", LoopType::None, 2.0f, true},
        {"restart", LoopType::Restart, 1.25f, false},
        {"ping-pong", LoopType::PingPong, 1.75f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Runtime rt;
        SceneObject& icon = rt.CreateObject("Icon");
        bool completed = false;
        rt.Tweens().ScaleTo(icon, Vec3(2.0f), 1.0).SetEase(EaseType::Linear).SetLoops(c.Loop).OnComplete([&] {
            completed = true;
        });
        rt.RunFor(1.25, Dt);
        EXPECT_NEAR(icon.GetTransform().LocalScale.x, c.ScaleAfterOneAndAQuarter, 1e-3f);
        EXPECT_EQ(completed, c.IsCompleted);
        rt.RunFor(20.0, Dt);
        EXPECT_EQ(completed, c.IsCompleted) << "an endless loop never completes";
        EXPECT_EQ(rt.Tweens().CountOn(icon), c.IsCompleted ? 0 : 1);
    }
}

TEST(Tween, PingPongWithACountEndsBackWhereItStarted)
{
    Runtime rt;
    SceneObject& icon = rt.CreateObject("Icon");
    bool completed = false;
    // The count is in single cycles and not in round trips: one from 1 to 3 and one back, 1.0 s in
    // all. The run of 1.1 s leaves some margin.
    rt.Tweens().ScaleTo(icon, Vec3(3.0f), 0.5).SetLoops(LoopType::PingPong, 2).OnComplete([&] { completed = true; });
    rt.RunFor(1.1, Dt);
    EXPECT_TRUE(completed);
    EXPECT_EQ(icon.GetTransform().LocalScale, Vec3(1.0f));
}

TEST(Tween, RotateByTurnsAboutTheObjectsOwnAxes)
{
    Runtime rt;
    SceneObject& card = rt.CreateObject("Card");
    // Already turned a quarter about x: a turn about its own y is not a turn about the world's.
    const Quat start = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    card.GetTransform().LocalRotation = start;
    // The amount is in whole turns, so -1 is 360 degrees backwards about y, and 0.4 s of the 0.8 s
    // is half of that.
    rt.Tweens().RotateBy(card, Vec3(0, -1, 0), 0.8).SetEase(EaseType::Linear);
    rt.RunFor(0.4, Dt);
    // Taking the start rotation off from the left leaves the turn as seen in the object's own
    // axes. At exactly half a turn both directions give the same pose, so only the size is checked
    // here.
    const Quat half = glm::inverse(start) * card.GetTransform().LocalRotation;
    EXPECT_NEAR(std::abs(AngleAbout(half, Vec3(0, 1, 0))), 180.0f, 0.5f);
    // One frame more is 360 / 48 = 7.5 degrees, so the angle reads -187.5 and the direction can be
    // told.
    rt.Frame(Dt);
    const Quat past = glm::inverse(start) * card.GetTransform().LocalRotation;
    EXPECT_LT(AngleAbout(past, Vec3(0, 1, 0)), 0.0f) << "backwards about y";
    // Runs past the end of the tween. The check after it takes the absolute value of the dot
    // product, because a quaternion and its negative stand for the same rotation.
    rt.RunFor(0.5, Dt);
    // A whole turn: the object rests where it began.
    EXPECT_NEAR(std::abs(glm::dot(card.GetTransform().LocalRotation, start)), 1.0f, 1e-5f);
    EXPECT_EQ(rt.Tweens().Count(), 0);
}

TEST(Tween, TurnAboutZAlsoTurnsAnInterfaceElementAsDrawn)
{
    Runtime rt;
    SceneObject& arrow = rt.CreateObject("Arrow");
    arrow.AddComponent<RectTransform>();
    rt.Tweens().RotateBy(arrow, Vec3(0, 0, -0.25f), 0.6).SetEase(EaseType::InOutQuad);
    rt.Frame(Dt);
    rt.RunFor(0.6, Dt);
    // The sign flips between the two: -0.25 turns about z is -90 degrees, while the element's
    // rotation counts clockwise as positive and so reads 90.
    EXPECT_FLOAT_EQ(arrow.GetComponent<RectTransform>()->RotationDegrees, 90.0f) << "a quarter clockwise on the screen";
}

TEST(Tween, ShakeAndPunchSettleWhereTheObjectIsAndMoveAnElementsAnchoredPosition)
{
    Runtime rt;
    SceneObject& crate = rt.CreateObject("Crate");
    crate.GetTransform().LocalPosition = Vec3(5, 0, 0);
    SceneObject& badge = rt.CreateObject("Badge");
    badge.AddComponent<RectTransform>().AnchoredPosition = Vec2(100, 40);
    rt.Tweens().ShakePosition(crate, Vec3(2.0f), 1.0).SetEase(EaseType::InCubic);
    rt.Tweens().PunchPosition(badge, Vec3(20, 0, 0), 0.8).SetEase(EaseType::InOutQuad);
    rt.Frame(Dt);
    float furthest = 0.0f;
    float furthestBadge = 0.0f;
    for (int i = 0; i < 30; ++i) {
        rt.Frame(Dt);
        // Something else moves the crate meanwhile: the shake only adds its jolt.
        crate.GetTransform().LocalPosition.z += 0.1f;
        // Subtracts the path the crate would have taken without the shake, 0.1 further along z per
        // pass including this one, so that only the jolt is measured.
        furthest = std::max(furthest, glm::length(crate.GetTransform().LocalPosition - Vec3(5, 0, 0.1f * (i + 1))));
        furthestBadge = std::max(furthestBadge, std::abs(badge.GetComponent<RectTransform>()->AnchoredPosition.x - 100.0f));
        EXPECT_EQ(badge.GetComponent<RectTransform>()->AnchoredPosition.y, 40.0f);
        EXPECT_EQ(badge.GetTransform().LocalPosition, Vec3(0.0f)) << "an element moves by its anchored position";
    }
    // The lower bounds show that something moved at all. The upper ones come from the strengths:
    // up to 2 on each of three axes is at most sqrt(4 + 4 + 4) = sqrt(12), and the punch stays
    // within its 20.
    EXPECT_GT(furthest, 0.2f);
    EXPECT_LE(furthest, std::sqrt(12.0f) + 1e-4f);
    EXPECT_GT(furthestBadge, 1.0f);
    EXPECT_LE(furthestBadge, 20.0f);
    rt.RunFor(1.0, Dt);
    EXPECT_NEAR(crate.GetTransform().LocalPosition.x, 5.0f, 1e-4f);
    EXPECT_NEAR(crate.GetTransform().LocalPosition.y, 0.0f, 1e-4f);
    // The 30 outside moves of 0.1 are still there. A shake that put back the position it started
    // from would have wiped them out.
    EXPECT_NEAR(crate.GetTransform().LocalPosition.z, 3.0f, 1e-4f);
    EXPECT_NEAR(badge.GetComponent<RectTransform>()->AnchoredPosition.x, 100.0f, 1e-4f);
}

TEST(Tween, PauseResumeAndStopReachEveryChild)
{
    Runtime rt;
    SceneObject& panel = rt.CreateObject("Panel");
    SceneObject& button = panel.CreateChild("Button");
    SceneObject& glow = button.CreateChild("Glow");
    SceneObject& other = rt.CreateObject("Other");
    bool completed = false;
    for (SceneObject* o : {&panel, &button, &glow, &other})
        rt.Tweens().ScaleTo(*o, Vec3(2.0f), 1.0).SetEase(EaseType::Linear).OnComplete([&] { completed = true; });
    rt.RunFor(0.5, Dt);

    rt.Tweens().Pause(panel);
    rt.RunFor(2.0, Dt);
    for (SceneObject* o : {&panel, &button, &glow})
        EXPECT_NEAR(o->GetTransform().LocalScale.x, 1.5f, 1e-3f) << o->Name;
    EXPECT_EQ(other.GetTransform().LocalScale.x, 2.0f);
    EXPECT_TRUE(completed);
    // Set by the other object's tween, which was not paused. Cleared here so that a later true can
    // only come from the panel's own tween.
    completed = false;

    rt.Tweens().Resume(panel);
    rt.RunFor(0.25, Dt);
    EXPECT_NEAR(glow.GetTransform().LocalScale.x, 1.75f, 1e-3f) << "the paused time does not count";

    rt.Tweens().Stop(button);
    // Stopping the button took the glow's tween with it, which leaves the panel's.
    EXPECT_EQ(rt.Tweens().CountOn(panel, true), 1);
    rt.RunFor(1.0, Dt);
    EXPECT_NEAR(button.GetTransform().LocalScale.x, 1.75f, 1e-3f) << "stopped where it was";
    EXPECT_NEAR(glow.GetTransform().LocalScale.x, 1.75f, 1e-3f);
    EXPECT_EQ(panel.GetTransform().LocalScale.x, 2.0f);
    EXPECT_TRUE(completed) << "the panel's own tween went on";
}

TEST(Tween, TweensOfADestroyedObjectStopWithIt)
{
    Runtime rt;
    SceneObject& panel = rt.CreateObject("Panel");
    SceneObject& child = panel.CreateChild("Child");
    int completions = 0;
    rt.Tweens().ScaleTo(child, Vec3(2.0f), 0.5).OnComplete([&] { ++completions; });
    // An endless loop does not finish by itself, so the count of zero below can only come from the
    // destruction reaching the panel's child.
    rt.Tweens().RotateBy(child, Vec3(0, 0, 1), 1.0).SetLoops(LoopType::Restart);
    rt.Frame(Dt);
    rt.Destroy(panel);
    rt.RunFor(1.0, Dt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(rt.Tweens().Count(), 0);
}

TEST(Tween, CompletionOfAGoneBehaviourIsNotCalled)
{
    Runtime rt;
    SceneObject& icon = rt.CreateObject("Icon");
    auto& watcher = icon.AddComponent<ScaleWatcher>();
    int completions = 0;
    // The behaviour passed along ties the call to its life. The tween itself belongs to the icon,
    // so destroying only the watcher silences the call and leaves the scaling alone.
    rt.Tweens().ScaleTo(icon, Vec3(2.0f), 0.5).OnComplete(watcher, [&] { ++completions; });
    rt.Frame(Dt);
    rt.Destroy(watcher);
    rt.RunFor(1.0, Dt);
    EXPECT_EQ(icon.GetTransform().LocalScale, Vec3(2.0f)) << "the object lives on, so the tween does";
    EXPECT_EQ(completions, 0);
}

TEST(Tween, ChainedFromACompletionCallEachStepTakesItsFullDuration)
{
    Runtime rt;
    SceneObject& light = rt.CreateObject("Light");
    std::vector<int64_t> switchFrames;
    // Stored in a named std::function so that it can hand itself on as the next completion call.
    // It captures itself by reference and so must stay alive while the runtime runs.
    std::function<void()> step = [&] {
        switchFrames.push_back(rt.FrameIndex());
        // The target is the present scale, so nothing visible changes and the tween serves as a
        // timer of 0.2 s.
        rt.Tweens().ScaleTo(light, light.GetTransform().LocalScale, 0.2).OnComplete(step);
    };
    rt.Frame(Dt);
    rt.Tweens().ScaleTo(light, Vec3(1.0f), 0.2).OnComplete(step);
    rt.RunFor(1.0, Dt);
    ASSERT_GE(switchFrames.size(), 4u);
    // One frame ran before the tween was started, and 0.2 s at 60 frames a second takes 12 more. A
    // follow-up tween that already counted the frame it was started in would make the gaps below
    // 11.
    EXPECT_EQ(switchFrames[0], 1 + 12);
    for (size_t i = 1; i < switchFrames.size(); ++i)
        EXPECT_EQ(switchFrames[i] - switchFrames[i - 1], 12) << "0.2 s at 60 frames a second";
}

TEST(Tween, TicksAfterTheUpdatesAndBeforeTheLateUpdates)
{
    Runtime rt;
    SceneObject& icon = rt.CreateObject("Icon");
    auto& watcher = icon.AddComponent<ScaleWatcher>();
    rt.Frame(Dt);
    watcher.SeenInUpdate.clear();
    watcher.SeenInLateUpdate.clear();
    rt.Tweens().ScaleTo(icon, Vec3(2.0f), 2 * Dt).SetEase(EaseType::Linear);
    rt.Frame(Dt);
    rt.Frame(Dt);
    // The tween lasts two frames and steps through 1.5 and 2.0. The first update still sees 1.0
    // while that frame's late update sees 1.5, so the tick lies between them, and the second
    // update sees what the first tick left.
    ASSERT_EQ(watcher.SeenInUpdate.size(), 2u);
    EXPECT_EQ(watcher.SeenInUpdate[0], 1.0f);
    EXPECT_NEAR(watcher.SeenInLateUpdate[0], 1.5f, 1e-4f);
    EXPECT_NEAR(watcher.SeenInUpdate[1], 1.5f, 1e-4f);
    EXPECT_EQ(watcher.SeenInLateUpdate[1], 2.0f);
}
