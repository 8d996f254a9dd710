/*
 * Checks that the dashboard's buttons, gear lever and speedometer act on the player's bus and show
 * its state. The fixture registers a bare VehicleController as the active vehicle, and the widgets
 * reach it through those settings rather than by a direct link. Clicks and slider changes take
 * effect within the call, so most tests run no frames at all. Extensions let the game step in
 * before or instead of the built-in handling.
 */
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/DashboardButton.h"
#include "vehicle/ui/Speedometer.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace vehicle;

namespace {

// The runtime owns the objects, and bus and dashboard are plain pointers into it. The bus has no
// body or wheels, because these tests read just its switches, gear and speed.
class DashboardTest : public ::testing::Test {
protected:
    DashboardTest()
    {
        bus = &rt.CreateObject("Bus").AddComponent<VehicleController>();
        VehicleSettings::Get(rt).ActivePlayerVehicle = WeakRef<VehicleController>::From(bus);
        dashboard = &rt.CreateObject("Dashboard");
    }
    // Image and Button go on first so that they are already there when the DashboardButton is
    // enabled.
    DashboardButton& MakeButton(const std::string& name, DashboardButtonKind kind)
    {
        SceneObject& o = dashboard->CreateChild(name);
        o.AddComponent<Image>();
        o.AddComponent<Button>();
        // Fields are set before the object's first frame, as a scene builder does.
        o.SetActive(false);
        auto& d = o.AddComponent<DashboardButton>();
        d.Kind = kind;
        o.SetActive(true);
        return d;
    }

    Runtime rt;
    VehicleController* bus = nullptr;
    SceneObject* dashboard = nullptr;
};

} // namespace

TEST_F(DashboardTest, IndicatorButtonsToggleTheirStateAndLightUpWhenItMatches)
{
    DashboardButton& left = MakeButton("Left", DashboardButtonKind::LeftIndicator);
    DashboardButton& right = MakeButton("Right", DashboardButtonKind::RightIndicator);
    DashboardButton& hazard = MakeButton("Hazard", DashboardButtonKind::HazardLights);
    Button& leftButton = *left.Owner().GetComponent<Button>();
    bus->Indicator = IndicatorState::Off;

    struct Step {
        DashboardButton* Pressed;
        IndicatorState After;
    };
    // The steps build on each other, each starting from the state the last one left: pressing left
    // while right is on switches over directly, and pressing a button whose state is already on
    // turns it off.
    const Step steps[] = {
        {&left, IndicatorState::Left},  {&left, IndicatorState::Off},  {&right, IndicatorState::Right},
        {&left, IndicatorState::Left},  {&hazard, IndicatorState::All}, {&hazard, IndicatorState::Off},
    };
    for (const Step& s : steps) {
        s.Pressed->Owner().GetComponent<Button>()->Click();
        EXPECT_EQ(bus->Indicator, s.After) << s.Pressed->Owner().Name;
        // The pressed button must be lit exactly when its press left an indicator on.
        EXPECT_TRUE(s.Pressed->IsHighlighted() == (s.After != IndicatorState::Off)) << s.Pressed->Owner().Name;
    }
    leftButton.Click();
    EXPECT_EQ(left.Owner().GetComponent<Image>()->Color, left.HighlightColor);
    // The right button was not the one clicked and no frame runs, so it is refreshed by hand
    // before its colour is read.
    right.Refresh();
    EXPECT_EQ(right.Owner().GetComponent<Image>()->Color, right.NormalColor);
}

TEST_F(DashboardTest, PressExtensionCanTakeOverAndTheButtonStillRefreshes)
{
    DashboardButton& left = MakeButton("Left", DashboardButtonKind::LeftIndicator);
    bus->Indicator = IndicatorState::Off;
    int calls = 0;
    // The game sets the state itself (say, with a sound) and says it did.
    left.OnPressExtension = [&](DashboardButton& b) {
        ++calls;
        b.Vehicle()->Indicator = IndicatorState::All;
        // True means the press has been dealt with, and the built-in toggle is skipped.
        return true;
    };
    left.Owner().GetComponent<Button>()->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bus->Indicator, IndicatorState::All) << "the package's own toggle was skipped";
    // The left button matches Left and not All, so its normal colour shows that it went by the
    // state the extension set.
    EXPECT_EQ(left.Owner().GetComponent<Image>()->Color, left.NormalColor);

    // An extension that only watches lets the package toggle as usual.
    left.OnPressExtension = [&](DashboardButton&) { ++calls; return false; };
    bus->Indicator = IndicatorState::Off;
    left.Owner().GetComponent<Button>()->Click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bus->Indicator, IndicatorState::Left);
    EXPECT_EQ(left.Owner().GetComponent<Image>()->Color, left.HighlightColor);
}

TEST_F(DashboardTest, GearLeverNotchesSelectDriveNeutralAndReverse)
{
    SceneObject& o = dashboard->CreateChild("GearLever");
    auto& slider = o.AddComponent<Slider>();
    o.SetActive(false);
    auto& lever = o.AddComponent<DashboardButton>();
    lever.Kind = DashboardButtonKind::GearLever;
    o.SetActive(true);

    // The lever has three notches: 0 is drive, 0.5 neutral and 1 reverse.
    slider.SetValue(0.45f);   // snaps to the neutral notch
    EXPECT_EQ(slider.GetValue(), 0.5f);
    EXPECT_TRUE(bus->IsNeutral);
    slider.SetValue(1.0f);
    EXPECT_FALSE(bus->IsNeutral);
    EXPECT_EQ(bus->CurrentGear(), -1);
    slider.SetValue(0.0f);
    EXPECT_FALSE(bus->IsNeutral);
    EXPECT_GE(bus->CurrentGear(), 0);

    std::vector<float> seen;
    // Unlike a press extension this one returns nothing: having it set is enough to replace the
    // lever's own handling. The bus was left in drive, so a forward gear after moving to the
    // reverse notch proves that the lever did not touch it.
    lever.OnValueChangedExtension = [&](DashboardButton&, float v) { seen.push_back(v); };
    slider.SetValue(1.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
    EXPECT_GE(bus->CurrentGear(), 0) << "the game handles the lever now";
}

TEST_F(DashboardTest, SpeedometerWritesWholeKilometresPerHour)
{
    struct Case {
        float Speed;
        const char* Shown;
    };
    // The sign is dropped and the value rounded to the nearest whole number, so -12.2 reads 12 and
    // 41.6 reads 42. A speed that is not a number shows as 0.
    const Case cases[] = {{0.0f, "0 km/h"}, {41.6f, "42 km/h"}, {-12.2f, "12 km/h"}, {std::nanf(""), "0 km/h"}};
    for (const Case& c : cases)
        EXPECT_EQ(Speedometer::Format(c.Speed, " km/h"), c.Shown) << c.Speed;

    SceneObject& o = dashboard->CreateChild("Speed");
    auto& label = o.AddComponent<Text>();
    o.AddComponent<Speedometer>();
    // The label is written during a frame, so one has to run before it is read.
    rt.Frame(1.0 / 60.0);
    EXPECT_EQ(label.GetText(), "0 km/h");
}
