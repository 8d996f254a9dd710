/*
 * Feeds pointer events to UiInput and checks which element reacts. Each test lays out elements in
 * pixels, then sends down, move and up events tagged with a pointer id. Buttons append their name
 * and event to one shared log, so a single comparison covers both who reacted and in what order.
 * The cases rest on one rule: the element hit by the down event keeps that pointer until it is
 * lifted or cancelled, wherever it moves.
 */
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A 1280x720 screen at scale 1, so canvas units are pixels.
class UiInputTest : public ::testing::Test {
protected:
    UiInputTest() : input(rt)
    {
        canvasObj = &rt.CreateObject("Canvas");
        canvas = &canvasObj->AddComponent<Canvas>();
    }

    // An element with its top-left corner at (x, y) in pixels.
    SceneObject& Element(SceneObject& parent, const std::string& name, float x, float y, float w, float h)
    {
        SceneObject& o = parent.CreateChild(name);
        auto& r = o.AddComponent<RectTransform>();
        // Both anchors and the pivot sit on the parent's top-left corner, with y growing
        // downwards. The position is then the offset of the element's own corner, and SizeDelta is
        // its full size. For a nested element, x and y count from the parent element.
        r.AnchorMin = r.AnchorMax = r.Pivot = {0.0f, 0.0f};
        r.AnchoredPosition = {x, y};
        r.SizeDelta = {w, h};
        return o;
    }
    Button& MakeButton(SceneObject& parent, const std::string& name, float x, float y, float w, float h)
    {
        auto& b = Element(parent, name, x, y, w, h).AddComponent<Button>();
        // The name is captured by value because the handler outlives this call, while the log is
        // reached through the fixture.
        b.AddOnPress([this, name] { log.push_back(name + ":press"); });
        b.AddOnRelease([this, name] { log.push_back(name + ":release"); });
        b.AddOnClick([this, name] { log.push_back(name + ":click"); });
        return b;
    }

    using Log = std::vector<std::string>;
    // Must stay above input, which is constructed from it: members are built in the order they are
    // declared.
    Runtime rt;
    UiInput input;
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    Log log;
};

} // namespace

TEST_F(UiInputTest, TapClicksAndSlidingOffKeepsTheButtonHeld)
{
    // Covers x from 1100 to 1200 and y from 500 to 650, so (900, 300) is well outside and (1160,
    // 560) is still inside.
    Button& gas = MakeButton(*canvasObj, "Gas", 1100, 500, 100, 150);
    input.PointerDown(0, {1150, 550});
    input.PointerMove(0, {900, 300});   // the thumb drifts off the pedal
    EXPECT_TRUE(gas.IsPressed());
    input.PointerUp(0, {900, 300});     // lifted elsewhere: no click
    EXPECT_FALSE(gas.IsPressed());
    EXPECT_EQ(log, (Log{"Gas:press", "Gas:release"}));

    log.clear();
    input.PointerDown(3, {1150, 550});
    // Lifting 10 pixels from where it went down still clicks, as the pointer is over the button.
    // The pointer's id makes no difference.
    input.PointerUp(3, {1160, 560});
    EXPECT_EQ(log, (Log{"Gas:press", "Gas:release", "Gas:click"}));
}

TEST_F(UiInputTest, TopmostElementWinsByCanvasOrderThenSceneOrder)
{
    MakeButton(*canvasObj, "Under", 0, 0, 200, 200);
    MakeButton(*canvasObj, "Over", 100, 100, 200, 200);   // a later sibling draws on top
    // The two buttons overlap from 100 to 200 on both axes, so this point lies in both, while (50,
    // 50) lies in Under alone.
    input.PointerDown(0, {150, 150});
    input.PointerUp(0, {150, 150});
    input.PointerDown(0, {50, 50});
    input.PointerUp(0, {50, 50});
    EXPECT_EQ(log, (Log{"Over:press", "Over:release", "Over:click", "Under:press", "Under:release", "Under:click"}));

    // A pause canvas with a higher sort order and a full-screen backdrop blocks both.
    log.clear();
    SceneObject& pauseObj = rt.CreateObject("PauseCanvas");
    pauseObj.AddComponent<Canvas>().SortOrder = 5;
    // An image without a button still catches the pointer, so the press stops here and nothing is
    // logged.
    Element(pauseObj, "Backdrop", 0, 0, 1280, 720).AddComponent<Image>();
    input.PointerDown(0, {150, 150});
    input.PointerUp(0, {150, 150});
    EXPECT_TRUE(log.empty());
    // The backdrop stops catching pointers: the game's buttons work again.
    pauseObj.FindChild("Backdrop")->GetComponent<Image>()->IsRaycastTarget = false;
    input.PointerDown(0, {150, 150});
    input.PointerUp(0, {150, 150});
    EXPECT_EQ(log, (Log{"Over:press", "Over:release", "Over:click"}));
}

TEST_F(UiInputTest, IconOnAButtonPressesTheButtonAndHiddenButtonsAreSkipped)
{
    Button& pause = MakeButton(*canvasObj, "Pause", 0, 0, 100, 100);
    // The icon is hit first, since (20, 20) lies inside it, but it has no button of its own and
    // the press goes to the one on its parent.
    Element(pause.Owner(), "Icon", 10, 10, 30, 30).AddComponent<Image>();
    input.PointerDown(0, {20, 20});
    input.PointerUp(0, {20, 20});
    EXPECT_EQ(log, (Log{"Pause:press", "Pause:release", "Pause:click"}));

    log.clear();
    pause.Owner().SetActive(false);
    input.PointerDown(0, {20, 20});
    input.PointerUp(0, {20, 20});
    // Now the button itself is active but its canvas is hidden, which must keep it out of reach
    // just the same.
    canvasObj->SetActive(false);
    pause.Owner().SetActive(true);
    input.PointerDown(0, {20, 20});
    input.PointerUp(0, {20, 20});
    EXPECT_TRUE(log.empty());
}

// A disabled image lets pointers through to what is behind it; a disabled
// button fires nothing, lets go of a finger without a click, and is back as
// it was once enabled.
TEST_F(UiInputTest, DisabledImagesAndButtonsStepAside)
{
    MakeButton(*canvasObj, "Back", 0, 0, 200, 200);
    Button& icon = MakeButton(*canvasObj, "Icon", 50, 50, 100, 100);
    Image& picture = icon.Owner().AddComponent<Image>();
    // Both components of the front element are switched off, so neither takes the pointer and it
    // reaches Back, which covers the same point.
    icon.SetEnabled(false);
    picture.SetEnabled(false);
    input.PointerDown(0, {100, 100});
    input.PointerUp(0, {100, 100});
    EXPECT_EQ(log, (Log{"Back:press", "Back:release", "Back:click"}));

    log.clear();
    icon.SetEnabled(true);
    picture.SetEnabled(true);
    input.PointerDown(0, {100, 100});
    // Disabled in the middle of a press: the release is sent, and lifting the finger over the
    // button afterwards adds no click.
    icon.SetEnabled(false);
    input.PointerUp(0, {100, 100});
    EXPECT_EQ(log, (Log{"Icon:press", "Icon:release"}));
    EXPECT_TRUE(icon.IsInteractable()) << "the scene's setting is kept";
}

TEST_F(UiInputTest, SeveralPointersSteerAndAccelerateTogether)
{
    Button& gas = MakeButton(*canvasObj, "Gas", 1100, 500, 100, 150);
    auto& wheel = Element(*canvasObj, "Wheel", 50, 400, 250, 250).AddComponent<DragArea>();
    std::vector<Vec2> deltas;
    Log wheelLog;
    wheel.AddOnPointerDown([&](int p, Vec2) { wheelLog.push_back("down" + std::to_string(p)); });
    // The second argument is the movement since the previous event, not since the press: from
    // (175, 450) to (200, 460) is (25, 10), and on to (600, 100) is (400, -360).
    wheel.AddOnDrag([&](int, Vec2 d, Vec2) { deltas.push_back(d); });
    wheel.AddOnPointerUp([&](int p, Vec2) { wheelLog.push_back("up" + std::to_string(p)); });

    // Each pointer is bound to what it first touched, so ids 1 and 2 drive the wheel and the gas
    // independently.
    input.PointerDown(1, {175, 450});
    input.PointerDown(2, {1150, 600});
    input.PointerMove(1, {200, 460});
    input.PointerMove(1, {600, 100});   // far outside the wheel: still dragging
    EXPECT_TRUE(gas.IsPressed());
    EXPECT_TRUE(wheel.IsHeldBy(1));
    input.PointerUp(1, {600, 100});
    EXPECT_TRUE(gas.IsPressed()) << "lifting the steering finger leaves the gas held";
    input.PointerUp(2, {1150, 600});

    EXPECT_EQ(deltas, (std::vector<Vec2>{{25, 10}, {400, -360}}));
    EXPECT_EQ(wheelLog, (Log{"down1", "up1"}));
    EXPECT_EQ(log, (Log{"Gas:press", "Gas:release", "Gas:click"}));
}

TEST_F(UiInputTest, DraggingASliderFollowsItsDirection)
{
    auto& lever = Element(*canvasObj, "Lever", 100, 100, 40, 200).AddComponent<Slider>();
    lever.Direction = SliderDirection::TopToBottom;
    lever.Step = 0.5f;
    std::vector<float> seen;
    lever.AddOnValueChanged([&](float v) { seen.push_back(v); });
    // The lever spans y from 100 to 300. At 110 the fraction is 0.05 and snaps to 0, which is no
    // change, so nothing is reported. At 190 it is 0.45 and snaps to 0.5, and 400 is clamped to 1.
    input.PointerDown(0, {120, 110});   // near the top: 0
    input.PointerMove(0, {120, 190});   // middle: 0.5
    input.PointerMove(0, {120, 400});   // past the bottom: 1
    input.PointerUp(0, {120, 400});
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(UiInputTest, CancelAllLetsGoOfEverything)
{
    Button& gas = MakeButton(*canvasObj, "Gas", 0, 0, 100, 100);
    input.PointerDown(4, {50, 50});
    // Acts as a cancel, not a lift: the button gets its release but no click, although the pointer
    // was still over it, and the pointer itself is forgotten.
    input.CancelAll();
    EXPECT_FALSE(gas.IsPressed());
    EXPECT_EQ(input.PointersDown(), 0);
    EXPECT_EQ(log, (Log{"Gas:press", "Gas:release"}));
}
