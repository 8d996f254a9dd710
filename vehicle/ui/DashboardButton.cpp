/*
 * Connects one dashboard widget to the active player vehicle in both directions. Presses and lever
 * moves arrive through the handlers bound in OnCreate, go to the game's extension or the default
 * handling, and end in Refresh. Refresh also runs when the button is enabled and on late updates,
 * so the look follows changes made elsewhere, such as by the semi-automatic box or another button.
 * The vehicle is looked up anew each time and may be null.
 */
#include "vehicle/ui/DashboardButton.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

namespace vehicle {

namespace {

// The indicator state a button kind stands for, if it stands for one.
bool IndicatorOf(DashboardButtonKind kind, IndicatorState& out)
{
    switch (kind) {
    case DashboardButtonKind::LeftIndicator: out = IndicatorState::Left; return true;
    case DashboardButtonKind::RightIndicator: out = IndicatorState::Right; return true;
    case DashboardButtonKind::HazardLights: out = IndicatorState::All; return true;
    default: return false;
    }
}

// Lever notches: 0 drive, 0.5 neutral, 1 reverse.
float Notch(float value) { return value < 0.25f ? 0.0f : (value < 0.75f ? 0.5f : 1.0f); }

} // namespace

VehicleController* DashboardButton::Vehicle() const
{
    return VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
}

void DashboardButton::OnCreate()
{
    // The button can outlive this behaviour if only the behaviour is removed.
    auto self = engine::WeakRef<DashboardButton>::From(this);
    if (auto* slider = Owner().GetComponent<engine::Slider>()) {
        // A slider that already has a step keeps its own range; one without gets the three notches
        // that Notch expects.
        if (Kind == DashboardButtonKind::GearLever && slider->Step <= 0.0f) {
            slider->Min = 0.0f;
            slider->Max = 1.0f;
            slider->Step = 0.5f;
        }
        slider->AddOnValueChanged([self](float v) {
            if (self)
                self->ChangeValue(v);
        });
    }
    if (auto* button = Owner().GetComponent<engine::Button>())
        button->AddOnPress([self] {
            if (self)
                self->Press();
        });
    Refresh();
}

void DashboardButton::Press()
{
    // The extension runs before the vehicle is looked up, so the game hears of a press even when
    // no bus is active. The default handling, headlights included, needs a vehicle.
    bool handled = OnPressExtension && OnPressExtension(*this);
    if (!handled)
        if (VehicleController* v = Vehicle())
            DefaultPress(*v);
    Refresh();
}

void DashboardButton::DefaultPress(VehicleController& v)
{
    IndicatorState state;
    if (IndicatorOf(Kind, state)) {
        // The indicator is one shared state, so the kinds replace each other: Left pressed during
        // All gives Left, and pressed again gives Off.
        v.Indicator = v.Indicator == state ? IndicatorState::Off : state;
        return;
    }
    switch (Kind) {
    case DashboardButtonKind::EngineStartStop:
        if (v.IsEngineRunning())
            v.KillEngine();
        else
            v.StartEngine();
        break;
    case DashboardButtonKind::Headlights:
        IsSwitchedOn = !IsSwitchedOn;
        break;
    default:
        break;
    }
}

void DashboardButton::ChangeValue(float value)
{
    if (OnValueChangedExtension)
        OnValueChangedExtension(*this, value);
    else if (VehicleController* v = Vehicle())
        DefaultValueChange(*v, value);
    Refresh();
}

void DashboardButton::DefaultValueChange(VehicleController& v, float value)
{
    if (Kind != DashboardButtonKind::GearLever)
        return;
    // Values between notches snap to the nearest: 0.2 is drive, 0.6 neutral, 0.75 reverse. Notch
    // returns exact constants, so comparing floats with == works here.
    float notch = Notch(value);
    if (notch == 0.5f) {
        v.IsNeutral = true;
        return;
    }
    // Neutral is a flag beside the gear, which stays selected meanwhile; it must be cleared here
    // or the lever would still show neutral.
    v.IsNeutral = false;
    v.ChangeGear(notch == 0.0f ? 0 : -1);
}

bool DashboardButton::IsHighlighted() const
{
    VehicleController* v = Vehicle();
    IndicatorState state;
    if (IndicatorOf(Kind, state))
        return v && v->Indicator == state;
    if (Kind == DashboardButtonKind::EngineStartStop)
        return v && v->IsEngineRunning();
    if (Kind == DashboardButtonKind::Headlights)
        return IsSwitchedOn;
    return false;
}

void DashboardButton::Refresh()
{
    if (Kind == DashboardButtonKind::GearLever) {
        auto* slider = Owner().GetComponent<engine::Slider>();
        // Neutral is tested before the gear, since CurrentGear keeps its value in neutral. Setting
        // the value without notifying keeps this refresh from coming back through ChangeValue as
        // if the player had moved the lever.
        VehicleController* v = Vehicle();
        // A game that handles the lever itself also decides where it shows.
        if (slider && v && !OnValueChangedExtension)
            slider->SetValueWithoutNotify(v->IsNeutral ? 0.5f : (v->CurrentGear() < 0 ? 1.0f : 0.0f));
        return;
    }
    if (auto* image = Owner().GetComponent<engine::Image>())
        image->Color = IsHighlighted() ? HighlightColor : NormalColor;
}

} // namespace vehicle
