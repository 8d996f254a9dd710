#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

#include <functional>

namespace vehicle {

class VehicleController;

enum class DashboardButtonKind { LeftIndicator, RightIndicator, HazardLights, GearLever, Headlights, EngineStartStop };

// A button (or, for the gear lever, a slider) on the dashboard of the active
// player vehicle. Wired to its Button's press or its Slider's value in OnCreate.
//
// Its own handling of a press: the indicator kinds toggle the vehicle's
// indicator between off and their state, EngineStartStop starts or kills the
// engine, Headlights flips IsSwitchedOn. The game may take over: when
// OnPressExtension is set it is called first, and if it returns true the
// package's own handling is skipped (the game did it). Either way the button
// then refreshes its look.
//
// The gear lever is a three-notch slider: 0 drive, 0.5 neutral, 1 reverse.
// A value change calls OnValueChangedExtension if set, else the package's own
// gear change.
class DashboardButton : public engine::Behaviour {
public:
    DashboardButtonKind Kind = DashboardButtonKind::LeftIndicator;
    std::function<bool(DashboardButton&)> OnPressExtension;
    std::function<void(DashboardButton&, float value)> OnValueChangedExtension;

    engine::Vec4 NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Vec4 HighlightColor{1.0f, 0.8f, 0.2f, 1.0f};
    // For kinds the vehicle keeps no state for (headlights): on or off.
    bool IsSwitchedOn = false;

    // What a press does; the Button's press handler calls it.
    void Press();
    // What a lever move does; the Slider's handler calls it.
    void ChangeValue(float value);
    // Brings the look in line with the vehicle: highlight, lever position.
    void Refresh();
    bool IsHighlighted() const;
    VehicleController* Vehicle() const;

    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void OnLateUpdate() override { Refresh(); }

private:
    void DefaultPress(VehicleController& v);
    void DefaultValueChange(VehicleController& v, float value);
};

} // namespace vehicle
