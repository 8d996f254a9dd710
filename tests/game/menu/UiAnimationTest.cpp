/*
 * Tests two interface animations: UI_SlideIn, which brings a panel in from beyond a screen edge,
 * and ActionManager, which puts an endless or single tween on an object. Slider and Effect build
 * one object with the component, Settle runs the first frame, and the tests then read the
 * position, scale, rotation or tween list. Exact frame counts matter, at 60 frames a second. The
 * screen size is fixed in SetUp because the slide distances depend on it.
 */
#include "MenuFixture.h"

#include "engine/ui/RectTransform.h"
#include "game/menu/ActionManager.h"
#include "game/menu/UI_SlideIn.h"

using game::ActionManager;
using game::ActionType;
using game::SlideType;
using game::UI_SlideIn;

namespace {

// The smoothstep curve, giving the share of the remaining way covered in one frame. For 0.1 it is
// 0.03 - 0.002 = 0.028; 0 gives 0 and 1 gives 1.
float SmoothShare(float smooth) { return 3.0f * smooth * smooth - 2.0f * smooth * smooth * smooth; }

} // namespace

// The animations need no managers: a bare runtime with the fixture's device.
class UiAnimationTest : public MenuFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below already use the runtime.
        MenuFixture::SetUp();
        Rt().Screen().Width = 1920;
        Rt().Screen().Height = 1080;
    }
    // An element laid out at (200, 100), hidden until a test shows it.
    UI_SlideIn& Slider(SlideType type, float smooth)
    {
        engine::SceneObject& element = Rt().CreateObject("Panel");
        // Hidden before the component is added, so the slide begins when a test activates the
        // element, with its type and smooth value already in place.
        element.SetActive(false);
        element.AddComponent<engine::RectTransform>().AnchoredPosition = engine::Vec2(200, 100);
        auto& slide = element.AddComponent<UI_SlideIn>();
        slide.slideType = type;
        slide.smooth = smooth;
        return slide;
    }
    static engine::Vec2 At(UI_SlideIn& slide) { return slide.Owner().GetComponent<engine::RectTransform>()->AnchoredPosition; }
    // Unlike Slider this leaves the object active: its tween starts with the next frame, so the
    // type has to be set before a test runs one. With a parent the object becomes its child,
    // otherwise it stands alone.
    ActionManager& Effect(ActionType type, engine::Vec3 scale = engine::Vec3(1.0f), engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& element = parent ? parent->CreateChild("Icon") : Rt().CreateObject("Icon");
        element.AddComponent<engine::RectTransform>();
        element.GetTransform().LocalScale = scale;
        auto& action = element.AddComponent<ActionManager>();
        action.actionType = type;
        return action;
    }
};

TEST_F(UiAnimationTest, EnablingStartsOneScreenAwayTowardItsEdgeAndEachFrameCoversTheSameShare)
{
    struct Case {
        const char* Name;
        SlideType Type;
        engine::Vec2 Start;
    };
    // The layout's y grows downwards: the bottom edge is a screen height further down.
    const Case cases[] = {
        {"from the bottom", SlideType::FromBottom, {200, 100 + 1080}},
        {"from the top", SlideType::FromTop, {200, 100 - 1080}},
        {"from the left", SlideType::FromLeft, {200 - 1920, 100}},
        {"from the right", SlideType::FromRight, {200 + 1920, 100}},
        {"an unknown edge", static_cast<SlideType>(9), {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UI_SlideIn& slide = Slider(c.Type, 0.1f);
        slide.Owner().SetActive(true);
        // No frame has run yet, so the start place must be written by the activation itself.
        // Otherwise the panel could be seen at its final place for a moment.
        EXPECT_EQ(At(slide), c.Start) << "written at once";
        Settle();
        const float s = SmoothShare(0.1f);
        EXPECT_NEAR(s, 0.028f, 1e-6f);
        // From the bottom the way is 1080, so the first frame moves 1080 * 0.028 = 30.24, from
        // 1180 to 1149.76. For the unknown edge start and target are the same and nothing moves.
        const engine::Vec2 expected = c.Start + (engine::Vec2(200, 100) - c.Start) * s;
        EXPECT_NEAR(At(slide).x, expected.x, 1e-3f);
        EXPECT_NEAR(At(slide).y, expected.y, 1e-3f);
        // Each frame leaves 0.972 of the gap, so it never quite closes. After 600 frames even the
        // 1920 of a sideways slide has shrunk far below the tolerance.
        RunFrames(600);
        EXPECT_NEAR(At(slide).x, 200.0f, 1e-2f);
        EXPECT_NEAR(At(slide).y, 100.0f, 1e-2f);
        Rt().Destroy(slide.Owner());
        Settle();
    }
}

TEST_F(UiAnimationTest, SmoothZeroStaysAwayAndSmoothOneArrivesOnTheFirstFrame)
{
    UI_SlideIn& still = Slider(SlideType::FromBottom, 0.0f);
    UI_SlideIn& jump = Slider(SlideType::FromBottom, 1.0f);
    // Put into the curve unlimited, 3 would give 27 - 54 = -27 and throw the panel far away. It
    // has to act like 1.
    UI_SlideIn& clamped = Slider(SlideType::FromBottom, 3.0f);
    for (UI_SlideIn* s : {&still, &jump, &clamped})
        s->Owner().SetActive(true);
    Settle();
    EXPECT_EQ(At(still).y, 1180.0f);
    EXPECT_EQ(At(jump).y, 100.0f);
    EXPECT_EQ(At(clamped).y, 100.0f);
    RunFrames(30);
    EXPECT_EQ(At(still).y, 1180.0f);
}

TEST_F(UiAnimationTest, EnablingAgainBeforeTheSlideSettledStartsOneMoreScreenAway)
{
    UI_SlideIn& slide = Slider(SlideType::FromTop, 1.0f);
    slide.Owner().SetActive(true);
    // No frame runs in between, so the panel is still at its start place when it is enabled again.
    // The offset is added to where it is: 100 - 1080 = -980, then -2060, and OpenWindow adds a
    // third screen to reach -3140.
    slide.Owner().SetActive(false);
    slide.Owner().SetActive(true);
    EXPECT_EQ(At(slide).y, 100.0f - 2 * 1080.0f);
    slide.OpenWindow();
    EXPECT_EQ(At(slide).y, 100.0f - 3 * 1080.0f);
}

TEST_F(UiAnimationTest, CloseWindowSendsVerticalSlidesUpAndOutAndLeavesSidewaysOnesAlone)
{
    UI_SlideIn& up = Slider(SlideType::FromBottom, 1.0f);
    UI_SlideIn& side = Slider(SlideType::FromLeft, 1.0f);
    up.Owner().SetActive(true);
    side.Owner().SetActive(true);
    // With smooth 1 a single frame finishes the slide, so both panels are at rest before they are
    // closed.
    Settle();
    up.CloseWindow();
    side.CloseWindow();
    Settle();
    // This is -1350 and doesn't depend on the layout's y of 100. The panel came from the bottom
    // and still leaves at the top.
    EXPECT_EQ(At(up).y, -1.25f * 1080.0f) << "above the top edge";
    EXPECT_EQ(At(side), engine::Vec2(200, 100));
    // Enabled again, it slides toward the closed place.
    up.Owner().SetActive(false);
    up.Owner().SetActive(true);
    Settle();
    // Closing has replaced the slide's target, so enabling alone doesn't bring the panel back to
    // 100.
    EXPECT_EQ(At(up).y, -1.25f * 1080.0f);
}

TEST_F(UiAnimationTest, EachEffectStartsItsTweenBeforeTheFirstFrame)
{
    struct Case {
        ActionType Type;
        engine::TweenKind Kind;
        double Seconds;
        engine::EaseType Ease;
        engine::LoopType Loop;
    };
    const Case cases[] = {
        {ActionType::SCALE, engine::TweenKind::ScaleTo, 0.5, engine::EaseType::InBounce, engine::LoopType::PingPong},
        {ActionType::ROTATE, engine::TweenKind::RotateBy, 0.6, engine::EaseType::InOutQuad, engine::LoopType::PingPong},
        {ActionType::ROTATE3602D, engine::TweenKind::RotateBy, 1.0, engine::EaseType::Linear, engine::LoopType::Restart},
        {ActionType::ROTATE360, engine::TweenKind::RotateBy, 15.0, engine::EaseType::Linear, engine::LoopType::Restart},
        {ActionType::ROTATE360FLIPY, engine::TweenKind::RotateBy, 0.8, engine::EaseType::Linear, engine::LoopType::None},
        {ActionType::SHAKE, engine::TweenKind::ShakePosition, 1.0, engine::EaseType::InCubic, engine::LoopType::PingPong},
        {ActionType::PUNCH, engine::TweenKind::PunchPosition, 0.8, engine::EaseType::InOutQuad, engine::LoopType::PingPong},
        {ActionType::BLINK, engine::TweenKind::ScaleTo, 0.2, engine::EaseType::Linear, engine::LoopType::None},
        {ActionType::BLINKEYE, engine::TweenKind::ScaleTo, 0.1, engine::EaseType::Linear, engine::LoopType::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        ActionManager& action = Effect(c.Type);
        // Adding the component starts nothing yet; the tween appears in the frame run by Settle.
        EXPECT_EQ(Rt().Tweens().CountOn(action.Owner()), 0);
        Settle();
        auto tweens = Rt().Tweens().TweensOf(action.Owner());
        ASSERT_EQ(tweens.size(), 1u);
        EXPECT_EQ(tweens[0]->Kind(), c.Kind);
        EXPECT_NEAR(tweens[0]->DurationSeconds(), c.Seconds, 1e-6);
        EXPECT_EQ(tweens[0]->Ease(), c.Ease);
        EXPECT_EQ(tweens[0]->Loop(), c.Loop);
        // The tweens must go together with their object, or the count below would grow from case
        // to case.
        Rt().Destroy(action.Owner());
        Settle();
        EXPECT_EQ(Rt().Tweens().Count(), 0);
    }
    // An effect number the game does not know starts nothing.
    Effect(static_cast<ActionType>(42));
    Settle();
    EXPECT_EQ(Rt().Tweens().Count(), 0);
}

TEST_F(UiAnimationTest, PulseAndSwingReachTheirTargetsAndComeBack)
{
    ActionManager& pulse = Effect(ActionType::SCALE);
    ActionManager& swing = Effect(ActionType::ROTATE);
    Settle();
    RunReal(0.5);
    EXPECT_NEAR(pulse.GetTransform().LocalScale.x, 1.1f, 1e-3f);
    // The pulse's target has a z scale of 0, so z shrinks from 1 to 0 while x grows to 1.1.
    EXPECT_NEAR(pulse.GetTransform().LocalScale.z, 0.0f, 1e-3f);
    // The swing takes 0.6 s one way, so 0.5 and 0.1 bring it to its turning point. Another 0.6 s
    // bring it back to 0.
    RunReal(0.1);
    EXPECT_NEAR(swing.Owner().GetComponent<engine::RectTransform>()->RotationDegrees, 90.0f, 0.5f)
        << "a quarter turn clockwise on the screen";
    RunReal(0.6);
    EXPECT_NEAR(swing.Owner().GetComponent<engine::RectTransform>()->RotationDegrees, 0.0f, 0.5f);
}

TEST_F(UiAnimationTest, FlipTurnsOnceBackwardsAboutYAndRests)
{
    ActionManager& flip = Effect(ActionType::ROTATE360FLIPY);
    Settle();
    // Half of the 0.8 s, so half of the full turn.
    RunReal(0.4);
    const engine::Quat half = flip.GetTransform().LocalRotation;
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 180.0f, 2.0f);
    RunReal(0.45);
    // A quaternion and its negative are the same rotation, so after a full turn the dot product
    // may be 1 or -1. The absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(flip.GetTransform().LocalRotation, engine::IdentityRotation())), 1.0f, 1e-5f);
    // The flip doesn't loop, so its tween is gone after 0.85 s.
    EXPECT_EQ(Rt().Tweens().CountOn(flip.Owner()), 0);
}

TEST_F(UiAnimationTest, BlinkAlternatesEveryTwoTenthsOfASecond)
{
    // Hidden by a zero x scale in the scene.
    ActionManager& blink = Effect(ActionType::BLINK, engine::Vec3(0.0f, 1.0f, 1.0f));
    Settle();
    std::vector<engine::Vec3> scales;
    for (int i = 0; i < 5; ++i) {
        // The switch comes at 0.2 s, the 12th frame. Eleven frames end just before it, and Settle
        // is the twelfth.
        RunFrames(11);
        // The object starts hidden, so it is still hidden before the switches with even i and
        // still visible before the odd ones.
        EXPECT_EQ(blink.GetTransform().LocalScale.x == 0.0f, i % 2 == 0) << "not yet switched, step " << i;
        Settle();
        scales.push_back(blink.GetTransform().LocalScale);
    }
    EXPECT_EQ(scales[0], engine::Vec3(1.0f));
    // Hiding sets all three axes to 0, not just x as the scene did at the start.
    EXPECT_EQ(scales[1], engine::Vec3(0.0f));
    EXPECT_EQ(scales[2], engine::Vec3(1.0f));
    EXPECT_EQ(scales[3], engine::Vec3(0.0f));
}

TEST_F(UiAnimationTest, BlinkEyeFlashesForATenthAndHidesForTwoOrThreeSeconds)
{
    ActionManager& eye = Effect(ActionType::BLINKEYE);
    Settle();
    // Frames (at 60 a second) between the switches.
    std::vector<int> shown;
    std::vector<int> hidden;
    bool wasHidden = false;
    int run = 0;
    // 2400 frames are 40 s. A full round takes at most 3.1 s, so there are at least 12 hidden
    // stretches, enough for the check for 8 below.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Settle();
        ++run;
        const bool isHidden = eye.GetTransform().LocalScale.x == 0.0f;
        // The length is filed under the state that has just ended. The stretch still running when
        // the loop stops is never filed, so a cut-off length can't fail the checks.
        if (isHidden != wasHidden) {
            (wasHidden ? hidden : shown).push_back(run);
            run = 0;
            wasHidden = isHidden;
        }
    }
    ASSERT_GE(hidden.size(), 8u);
    for (int frames : shown)
        EXPECT_EQ(frames, 6) << "a tenth of a second";
    bool isTwoSeen = false;
    bool isThreeSeen = false;
    for (int frames : hidden) {
        EXPECT_TRUE(frames == 120 || frames == 180) << frames;
        isTwoSeen |= frames == 120;
        isThreeSeen |= frames == 180;
    }
    EXPECT_TRUE(isTwoSeen && isThreeSeen) << "both lengths come up";
}

TEST_F(UiAnimationTest, SceneWideOperationsReachEveryEffectBelowTheObject)
{
    engine::SceneObject& panel = Rt().CreateObject("Panel");
    ActionManager& spin = Effect(ActionType::ROTATE3602D, engine::Vec3(1.0f), &panel);
    // Hangs below the spinning object, two levels under the panel, so the calls must reach further
    // than direct children.
    ActionManager& pulse = Effect(ActionType::SCALE, engine::Vec3(1.0f), &spin.Owner());
    ActionManager& outside = Effect(ActionType::SCALE);
    Settle();
    // Halfway through the pulse's 0.5 s, where a tween that isn't paused would visibly move on.
    RunReal(0.25);
    ActionManager::PauseAllInScene(&panel);
    const float angle = spin.Owner().GetComponent<engine::RectTransform>()->RotationDegrees;
    const float scale = pulse.GetTransform().LocalScale.x;
    const float outsideScale = outside.GetTransform().LocalScale.x;
    RunReal(0.2);
    // Compared exactly, since a paused tween must not write to the object at all.
    EXPECT_EQ(spin.Owner().GetComponent<engine::RectTransform>()->RotationDegrees, angle);
    EXPECT_EQ(pulse.GetTransform().LocalScale.x, scale);
    EXPECT_NE(outside.GetTransform().LocalScale.x, outsideScale);
    ActionManager::ResumeAllInScene(&panel);
    RunReal(0.1);
    EXPECT_NE(pulse.GetTransform().LocalScale.x, scale);
    ActionManager::StopAllInScene(&panel);
    EXPECT_EQ(Rt().Tweens().CountOn(panel, true), 0);
    // The effect outside the panel keeps its tween through all three calls.
    EXPECT_EQ(Rt().Tweens().CountOn(outside.Owner()), 1);
}
