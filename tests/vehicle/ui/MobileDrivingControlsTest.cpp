#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/MobileDrivingControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;
using namespace vehicle;

namespace {

constexpr double Dt = 1.0 / 60.0;

// A 1280x720 screen at scale 1: the driving panel with both control sets, and
// a bus that is the active player vehicle.
class DrivingControlsTest : public ::testing::Test {
protected:
    DrivingControlsTest() : input(rt)
    {
        SceneObject& busObj = rt.CreateObject("Bus");
        bus = &busObj.AddComponent<VehicleController>();
        VehicleSettings::Get(rt).ActivePlayerVehicle = WeakRef<VehicleController>::From(bus);
        VehicleSettings::Get(rt).MobileController = MobileControlScheme::TouchButtons;

        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &Element(canvas, "DrivingControls", 0, 0, 1280, 720);
        SceneObject& arrows = Element(*panel, "TouchButtons", 0, 0, 1280, 720);
        SceneObject& wheelSet = Element(*panel, "SteeringWheel", 0, 0, 1280, 720);

        // Fields are set before the panel's first frame, as a scene builder does.
        panel->SetActive(false);
        controls = &panel->AddComponent<MobileDrivingControls>();
        controls->TouchButtonsPanel = &arrows;
        controls->SteeringWheelPanel = &wheelSet;
        controls->SteerLeftButton = &Element(arrows, "Left", 0, 500, 100, 100).AddComponent<Button>();
        controls->SteerRightButton = &Element(arrows, "Right", 120, 500, 100, 100).AddComponent<Button>();
        controls->BrakeButton = &Element(arrows, "Brake", 1000, 500, 100, 100).AddComponent<Button>();
        controls->GasButton = &Element(arrows, "Gas", 1120, 500, 100, 100).AddComponent<Button>();
        // The wheel is centred on (200, 500) with a radius of 150.
        controls->SteeringWheel = &Element(wheelSet, "Wheel", 50, 350, 300, 300).AddComponent<DragArea>();
        controls->WheelBrakeButton = &Element(wheelSet, "Brake", 1000, 500, 100, 100).AddComponent<Button>();
        controls->WheelGasButton = &Element(wheelSet, "Gas", 1120, 500, 100, 100).AddComponent<Button>();
        panel->SetActive(true);
    }

    SceneObject& Element(SceneObject& parent, const std::string& name, float x, float y, float w, float h)
    {
        SceneObject& o = parent.CreateChild(name);
        auto& r = o.AddComponent<RectTransform>();
        r.AnchorMin = r.AnchorMax = r.Pivot = {0.0f, 0.0f};
        r.AnchoredPosition = {x, y};
        r.SizeDelta = {w, h};
        return o;
    }
    // A point on the wheel's rim at a screen angle (degrees clockwise from the right).
    static Vec2 Rim(float degrees)
    {
        float a = glm::radians(degrees);
        return Vec2(200.0f, 500.0f) + 120.0f * Vec2(std::cos(a), std::sin(a));
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            rt.Frame(Dt);
    }

    Runtime rt;
    UiInput input;
    VehicleController* bus = nullptr;
    SceneObject* panel = nullptr;
    MobileDrivingControls* controls = nullptr;
};

} // namespace

TEST_F(DrivingControlsTest, ArrowButtonsEaseTheSteerAndHoldTheGasWithTwoFingers)
{
    Frames(1);
    EXPECT_TRUE(controls->TouchButtonsPanel->IsActiveSelf());
    EXPECT_FALSE(controls->SteeringWheelPanel->IsActiveSelf());

    input.PointerDown(1, {170, 550});    // steer right
    input.PointerDown(2, {1170, 550});   // gas
    Frames(6);
    EXPECT_EQ(bus->Controls.Gas, 1.0f);
    EXPECT_GT(bus->Controls.Steer, 0.0f);
    EXPECT_LT(bus->Controls.Steer, 1.0f) << "steer eases in, it does not jump";
    Frames(60);
    EXPECT_EQ(bus->Controls.Steer, 1.0f);

    input.PointerUp(1, {170, 550});
    Frames(60);
    EXPECT_EQ(bus->Controls.Steer, 0.0f);
    EXPECT_EQ(bus->Controls.Gas, 1.0f);
    input.PointerUp(2, {1170, 550});
    input.PointerDown(3, {50, 550});     // steer left and brake
    input.PointerDown(4, {1050, 550});
    Frames(60);
    EXPECT_EQ(bus->Controls.Steer, -1.0f);
    EXPECT_EQ(bus->Controls.Gas, 0.0f);
    EXPECT_EQ(bus->Controls.Brake, 1.0f);
}

TEST_F(DrivingControlsTest, SteeringWheelTurnsWithTheFingerUpToItsLockAndSpringsBack)
{
    VehicleSettings::Get(rt).MobileController = MobileControlScheme::SteeringWheel;
    Frames(1);
    EXPECT_FALSE(controls->TouchButtonsPanel->IsActiveSelf());
    EXPECT_TRUE(controls->SteeringWheelPanel->IsActiveSelf());

    // A quarter turn clockwise on the screen, in small steps, is half of full lock.
    input.PointerDown(1, Rim(0));
    for (int deg = 10; deg <= 90; deg += 10)
        input.PointerMove(1, Rim(static_cast<float>(deg)));
    Frames(1);
    EXPECT_NEAR(controls->WheelDegrees(), 90.0f, 1e-3f);
    EXPECT_NEAR(bus->Controls.Steer, 0.5f, 1e-5f);
    auto* picture = controls->SteeringWheel->Owner().GetComponent<RectTransform>();
    EXPECT_NEAR(picture->RotationDegrees, 90.0f, 1e-3f);

    // Two more full turns would go past the lock: it stops at half a turn.
    for (int deg = 100; deg <= 90 + 720; deg += 10)
        input.PointerMove(1, Rim(static_cast<float>(deg)));
    Frames(1);
    EXPECT_EQ(controls->WheelDegrees(), 180.0f);
    EXPECT_EQ(bus->Controls.Steer, 1.0f);

    // The turning past the lock is not stored up: a quarter turn back from
    // there is half lock, and on past the centre it steers left.
    for (int deg = 800; deg >= 720; deg -= 10)
        input.PointerMove(1, Rim(static_cast<float>(deg)));
    Frames(1);
    EXPECT_NEAR(bus->Controls.Steer, 0.5f, 1e-4f);
    for (int deg = 710; deg >= 540; deg -= 10)
        input.PointerMove(1, Rim(static_cast<float>(deg)));
    Frames(1);
    EXPECT_NEAR(bus->Controls.Steer, -0.5f, 1e-4f);

    input.PointerUp(1, Rim(540));
    Frames(60);
    EXPECT_EQ(bus->Controls.Steer, 0.0f);
    EXPECT_FALSE(controls->IsWheelHeld());
    EXPECT_EQ(picture->RotationDegrees, 0.0f);

    // Steering with the keys turns the wheel on screen too.
    DrivingControls keys;
    keys.Steer = 0.5f;
    controls->SetExternalInput(keys);
    Frames(1);
    EXPECT_NEAR(picture->RotationDegrees, 90.0f, 1e-3f);
}

// The keyboard's steer is eased by the ramp (at a standstill, the first
// quarter of the range at once, then 2 of it a second) and comes back
// smoothly when let go; a script's or the autopilot's direct steer is taken
// as it is.
TEST_F(DrivingControlsTest, PlayerSteerIsEasedAndADirectSteerIsNot)
{
    DrivingControls keys;
    keys.Steer = 1.0f;
    controls->SetPlayerInput(keys);
    Frames(15);
    EXPECT_NEAR(bus->Controls.Steer, 0.25f + (0.25f - 0.25f / 6.0f) * 2.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(bus->Controls.Steer, 1.0f);
    controls->SetPlayerInput(DrivingControls{});
    Frames(6);
    EXPECT_NEAR(bus->Controls.Steer, std::exp(-0.6f), 1e-3f) << "most of the way back in a tenth of a second";
    Frames(30);
    EXPECT_EQ(bus->Controls.Steer, 0.0f);

    DrivingControls direct;
    direct.Steer = -0.8f;
    controls->SetExternalInput(direct);
    Frames(1);
    EXPECT_EQ(bus->Controls.Steer, -0.8f);
}

TEST_F(DrivingControlsTest, KeyboardInputCombinesWithTouchByTheStrongerOfEach)
{
    DrivingControls keys;
    keys.Steer = -0.5f;
    keys.Brake = 0.3f;
    keys.Handbrake = true;
    controls->SetExternalInput(keys);
    input.PointerDown(1, {1170, 550});   // gas by touch
    Frames(2);
    EXPECT_EQ(bus->Controls.Steer, -0.5f);
    EXPECT_EQ(bus->Controls.Gas, 1.0f);
    EXPECT_EQ(bus->Controls.Brake, 0.3f);
    EXPECT_TRUE(bus->Controls.Handbrake);

    input.PointerDown(2, {170, 550});    // touch steering right wins once stronger
    Frames(60);
    EXPECT_EQ(bus->Controls.Steer, 1.0f);
}

TEST_F(DrivingControlsTest, HidingThePanelLetsGoOfTheBus)
{
    input.PointerDown(1, {1170, 550});
    Frames(2);
    ASSERT_EQ(bus->Controls.Gas, 1.0f);
    panel->SetActive(false);   // a pause menu comes up
    EXPECT_EQ(bus->Controls.Gas, 0.0f);
    EXPECT_FALSE(controls->GasButton->IsPressed());
}
