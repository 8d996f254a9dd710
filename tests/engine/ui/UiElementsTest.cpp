#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.X, x);
    EXPECT_FLOAT_EQ(r.Y, y);
    EXPECT_FLOAT_EQ(r.Width, w);
    EXPECT_FLOAT_EQ(r.Height, h);
}

} // namespace

TEST(Canvas, ScaleFollowsTheScreenByTheMatchRule)
{
    struct Case {
        int W, H;
        float Match;
        float Scale;
        CanvasMatchMode Mode = CanvasMatchMode::MatchWidthOrHeight;
    };
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},
        {2560, 1440, 0.5f, 2.0f},
        {1280, 1440, 0.0f, 1.0f},
        {1280, 1440, 1.0f, 2.0f},
        {1280, 1440, 0.5f, std::sqrt(2.0f)},
        {0, 0, 0.5f, 1.0f},   // a minimised window must not produce NaN
        // Expand: the smaller ratio, so the reference area always fits.
        {2400, 1080, 0.5f, 1.5f, CanvasMatchMode::Expand},
        {1024, 768, 0.5f, 0.8f, CanvasMatchMode::Expand},
        {0, 0, 0.5f, 1.0f, CanvasMatchMode::Expand},
    };
    for (const Case& c : cases) {
        Runtime rt;
        rt.Screen().Width = c.W;
        rt.Screen().Height = c.H;
        auto& canvas = rt.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.MatchWidthOrHeight = c.Match;
        canvas.Match = c.Mode;
        EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-5f) << c.W << "x" << c.H << " match " << c.Match;
    }
}

// The steering wheel sits in the bottom-left corner, placed there by its
// bottom-left pivot (40 units in, 30 up, 250 square), and turns about its
// hub: at any angle its hub stays put, and at quarter and half turns either
// way the corners of its picture stay on a 1280x720 screen (in between they
// poke out a little, but the round wheel drawn in them does not).
TEST(RectTransform, TurnsAboutItsMiddleWhereverItsPivotPlacesIt)
{
    Runtime rt;
    rt.Screen().Width = 1280;
    rt.Screen().Height = 720;
    SceneObject& canvasObj = rt.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();
    auto& wheel = canvasObj.CreateChild("SteeringWheel").AddComponent<RectTransform>();
    wheel.Place({0.0f, 1.0f}, {40.0f, -30.0f}, {250.0f, 250.0f});
    const Rect r = wheel.ScreenRect();
    ExpectRect(r, 40, 720 - 30 - 250, 250, 250);
    const Vec2 corners[] = {r.Min(), {r.X + r.Width, r.Y}, r.Min() + r.Size(), {r.X, r.Y + r.Height}};

    for (float degrees : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, -90.0f, -180.0f}) {
        wheel.RotationDegrees = degrees;
        const Vec2 hub = wheel.Turned(r.Center());
        EXPECT_NEAR(hub.x, r.Center().x, 1e-3f) << degrees;
        EXPECT_NEAR(hub.y, r.Center().y, 1e-3f) << degrees;
        if (std::fmod(std::abs(degrees), 90.0f) != 0.0f)
            continue;
        for (const Vec2& corner : corners) {
            const Vec2 at = wheel.Turned(corner);
            EXPECT_GE(at.x, 0.0f) << degrees;
            EXPECT_LE(at.x, 1280.0f) << degrees;
            EXPECT_GE(at.y, 0.0f) << degrees;
            EXPECT_LE(at.y, 720.0f) << degrees;
        }
    }
    // Half a turn swaps opposite corners; a quarter turn clockwise takes the
    // top-left corner to the top-right.
    wheel.RotationDegrees = 180.0f;
    EXPECT_NEAR(glm::distance(wheel.Turned(corners[0]), corners[2]), 0.0f, 1e-3f);
    wheel.RotationDegrees = 90.0f;
    EXPECT_NEAR(glm::distance(wheel.Turned(corners[0]), corners[1]), 0.0f, 1e-3f);
}

TEST(RectTransform, AnchorsStretchAndPinWithTheWindow)
{
    Runtime rt;
    rt.Screen().Width = 2560;
    rt.Screen().Height = 1440;   // twice the reference size: scale 2
    SceneObject& canvasObj = rt.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();
    SceneObject& panel = canvasObj.CreateChild("Panel");
    auto& panelRt = panel.AddComponent<RectTransform>();
    panelRt.Stretch();
    panelRt.SizeDelta = {-40.0f, -40.0f};   // a 20-unit margin all round

    SceneObject& button = panel.CreateChild("Pause");
    auto& buttonRt = button.AddComponent<RectTransform>();
    // Pinned to the bottom-right corner, 10 units in.
    buttonRt.Place({1.0f, 1.0f}, {-10.0f, -10.0f}, {100.0f, 50.0f});

    ExpectRect(panelRt.ScreenRect(), 40, 40, 2480, 1360);
    ExpectRect(buttonRt.ScreenRect(), 2520 - 20 - 200, 1400 - 20 - 100, 200, 100);

    // Centre pivot at the centre of the canvas, moved down 50 units.
    SceneObject& label = canvasObj.CreateChild("Label");
    auto& labelRt = label.AddComponent<RectTransform>();
    labelRt.AnchoredPosition = {0.0f, 50.0f};
    ExpectRect(labelRt.ScreenRect(), 1280 - 100, 720 + 100 - 100, 200, 200);

    // A plain grouping object in between takes no part in the layout.
    SceneObject& group = canvasObj.CreateChild("Group");
    auto& groupedRt = group.CreateChild("Grouped").AddComponent<RectTransform>();
    groupedRt.Place({0.0f, 0.0f}, {10.0f, 10.0f}, {50.0f, 50.0f});
    ExpectRect(groupedRt.ScreenRect(), 20, 20, 100, 100);

    rt.Screen().Width = 1280;
    rt.Screen().Height = 720;
    ExpectRect(buttonRt.ScreenRect(), 1260 - 10 - 100, 700 - 10 - 50, 100, 50);
}

TEST(Image, FillAmountClampsAndHoldsTheExactFloat)
{
    Runtime rt;
    auto& img = rt.CreateObject("Fill").AddComponent<Image>();
    img.SetFillAmount(0.0f);
    // The stop indicator adds 0.01 per physics step and relies on landing on exactly 1.
    for (int i = 0; i < 150; ++i)
        img.SetFillAmount(img.GetFillAmount() + 0.01f);
    EXPECT_EQ(img.GetFillAmount(), 1.0f);
    img.SetFillAmount(0.3f);
    EXPECT_EQ(img.GetFillAmount(), 0.3f);
    img.SetFillAmount(-2.0f);
    EXPECT_EQ(img.GetFillAmount(), 0.0f);
    img.SetFillAmount(std::nanf(""));
    EXPECT_EQ(img.GetFillAmount(), 0.0f);
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = &rt.CreateObject("Button").AddComponent<Button>();
        button->AddOnPress([this] { log.push_back("press"); });
        button->AddOnRelease([this] { log.push_back("release"); });
        button->AddOnClick([this] { log.push_back("click"); });
    }
    using Log = std::vector<std::string>;
    Runtime rt;
    Button* button = nullptr;
    Log log;
};

TEST_F(ButtonTest, PressThenReleaseFiresReleaseThenClick)
{
    button->Press();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->VisualState(), ButtonVisualState::Pressed);
    button->Release();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(log, (Log{"press", "release", "click"}));

    log.clear();
    button->Release();   // not held: nothing
    button->Cancel();
    EXPECT_TRUE(log.empty());
    button->Press();
    button->Cancel();
    EXPECT_EQ(log, (Log{"press", "release"}));
}

TEST_F(ButtonTest, TwoPointersHoldItUntilTheLastLetsGo)
{
    button->Press(1);
    button->Press(2);
    button->Release(1);
    EXPECT_TRUE(button->IsPressed());
    button->Release(2);
    EXPECT_EQ(log, (Log{"press", "release", "click"}));
}

TEST_F(ButtonTest, DisabledOrHiddenButtonsFireNothing)
{
    button->SetInteractable(false);
    EXPECT_EQ(button->VisualState(), ButtonVisualState::Disabled);
    button->Click();
    button->SetInteractable(true);
    button->Owner().SetActive(false);
    button->Click();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, HidingOrDisablingWhileHeldLetsGoWithoutAClick)
{
    button->Press();
    button->Owner().SetActive(false);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(log, (Log{"press", "release"}));

    button->Owner().SetActive(true);
    log.clear();
    button->Press();
    button->SetInteractable(false);
    button->Release();
    EXPECT_EQ(log, (Log{"press", "release"}));
}

TEST(Slider, ClampsSnapsAndNotifiesOnlyOnChange)
{
    Runtime rt;
    auto& slider = rt.CreateObject("Slider").AddComponent<Slider>();
    std::vector<float> seen;
    slider.AddOnValueChanged([&](float v) { seen.push_back(v); });
    slider.SetValue(0.25f);
    slider.SetValue(0.25f);
    slider.SetValue(7.0f);
    slider.SetValue(-1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f}));

    seen.clear();
    slider.Step = 0.5f;   // three notches: 0, 0.5, 1
    slider.SetValue(0.3f);
    slider.SetValue(0.6f);
    slider.SetValue(0.9f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));

    seen.clear();
    slider.Step = 0.0f;
    slider.Min = 0.0f;
    slider.Max = 10.0f;
    slider.IsWholeNumbers = true;
    slider.SetValue(3.4f);
    slider.SetValueWithoutNotify(8.0f);
    EXPECT_EQ(seen, (std::vector<float>{3.0f}));
    EXPECT_EQ(slider.GetValue(), 8.0f);
}
