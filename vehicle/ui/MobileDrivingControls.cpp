/*
 * Merges the on-screen controls with the external_ and player_ inputs into one DrivingControls and
 * hands it to the active bus on each update. The wheel's pointer handlers only gather the turn in
 * wheelDegrees_; TouchControls later turns that, or the steering buttons, into a steer value,
 * depending on the chosen scheme. OnDisable hands over neutral controls, because the bus goes on
 * using whatever it was last given.
 */
#include "vehicle/ui/MobileDrivingControls.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

bool IsHeld(const engine::Button* b) { return b && b->IsPressed(); }

float MoveTowards(float value, float target, float step)
{
    // The min and max stop at the target, so a large step cannot overshoot: from 5 towards 0 by 8
    // gives 0.
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// Compares by size but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the first argument wins.
float Stronger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// The finger's angle round the wheel's centre, in degrees clockwise on the
// screen (screen Y grows downwards), which is also the way the picture turns.
float FingerDegrees(engine::Vec2 centre, engine::Vec2 finger)
{
    // A finger right of the centre is at 0 degrees, one below it at 90.
    engine::Vec2 d = finger - centre;
    return glm::degrees(std::atan2(d.y, d.x));
}

} // namespace

void MobileDrivingControls::OnCreate()
{
    BindWheel();
    ShowChosenScheme();
}

void MobileDrivingControls::BindWheel()
{
    // Called on each update, so a wheel assigned after OnCreate is still bound. Remembering the
    // bound wheel keeps the handlers from being added twice, which would count every drag twice.
    if (!SteeringWheel || SteeringWheel == boundWheel_)
        return;
    boundWheel_ = SteeringWheel;
    // The wheel may outlive these controls; the handlers check first.
    auto self = engine::WeakRef<MobileDrivingControls>::From(this);
    SteeringWheel->AddOnPointerDown([self](int p, engine::Vec2 pos) {
        if (self)
            self->OnWheelDown(p, pos);
    });
    SteeringWheel->AddOnDrag([self](int p, engine::Vec2, engine::Vec2 pos) {
        if (self)
            self->OnWheelDrag(p, pos);
    });
    SteeringWheel->AddOnPointerUp([self](int p, engine::Vec2) {
        if (self)
            self->OnWheelUp(p);
    });
}

void MobileDrivingControls::OnDisable()
{
    touchSteer_ = 0.0f;
    playerSteer_ = 0.0f;
    wheelPointer_ = -1;
    current_ = DrivingControls{};
    // This is the bus last written to, which need not be the active one any more.
    if (VehicleController* v = driven_.Get())
        v->Controls = current_;
}

bool MobileDrivingControls::IsWheelScheme() const
{
    return VehicleSettings::Get(GetRuntime()).MobileController == MobileControlScheme::SteeringWheel;
}

void MobileDrivingControls::ShowChosenScheme()
{
    bool wheel = IsWheelScheme();
    // SetActive is called only when the panel's state differs, as this runs on every update.
    if (TouchButtonsPanel && TouchButtonsPanel->IsActiveSelf() == wheel)
        TouchButtonsPanel->SetActive(!wheel);
    if (SteeringWheelPanel && SteeringWheelPanel->IsActiveSelf() != wheel)
        SteeringWheelPanel->SetActive(wheel);
}

engine::Vec2 MobileDrivingControls::WheelCentre() const
{
    auto* rt = SteeringWheel ? SteeringWheel->Owner().GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->ScreenRect().Center() : engine::Vec2(0.0f);
}

void MobileDrivingControls::OnWheelDown(int pointer, engine::Vec2 position)
{
    if (wheelPointer_ >= 0 || !SteeringWheel)
        return;   // one hand on the wheel at a time
    wheelPointer_ = pointer;
    // Only the starting angle is stored, so touching the rim does not turn the wheel; the drags
    // that follow add their differences.
    lastFingerDegrees_ = FingerDegrees(WheelCentre(), position);
}

void MobileDrivingControls::OnWheelDrag(int pointer, engine::Vec2 position)
{
    if (pointer != wheelPointer_ || !SteeringWheel)
        return;
    auto* rt = SteeringWheel->Owner().GetComponent<engine::RectTransform>();
    engine::Vec2 centre = WheelCentre();
    // Right at the hub the angle jumps about with every pixel: ignore it there.
    float hub = rt ? 0.1f * std::min(rt->ScreenRect().Width, rt->ScreenRect().Height) : 0.0f;
    // The last angle is kept while the finger crosses the hub, so the next drag outside it
    // measures from where the finger went in.
    if (glm::length(position - centre) < hub)
        return;
    float now = FingerDegrees(centre, position);
    // The remainder takes the short way across the seam at 180 degrees: from 179 to -179 the raw
    // difference is -358, the turn 2.
    float turn = std::remainder(now - lastFingerDegrees_, 360.0f);
    lastFingerDegrees_ = now;
    // Turning past the stop is not stored, so turning back takes effect at once.
    wheelDegrees_ = std::clamp(wheelDegrees_ + turn, -MaxWheelDegrees, MaxWheelDegrees);
}

void MobileDrivingControls::OnWheelUp(int pointer)
{
    if (pointer == wheelPointer_)
        wheelPointer_ = -1;
}

DrivingControls MobileDrivingControls::TouchControls(float dt, float speedKmh)
{
    DrivingControls touch;
    touch.Handbrake = IsHeld(HandbrakeButton);
    if (IsWheelScheme()) {
        // The wheel springs back only once it is let go; while held it stays where the finger left
        // it.
        if (wheelPointer_ < 0)
            wheelDegrees_ = MoveTowards(wheelDegrees_, 0.0f, WheelReturnDegreesPerSecond * dt);
        // With a limit of 200 degrees, a wheel turned by 50 steers 0.25. A limit of zero steers
        // straight ahead instead of dividing by it.
        touch.Steer = MaxWheelDegrees > 0.0f ? std::clamp(wheelDegrees_ / MaxWheelDegrees, -1.0f, 1.0f) : 0.0f;
        touch.Gas = IsHeld(WheelGasButton) ? 1.0f : 0.0f;
        touch.Brake = IsHeld(WheelBrakeButton) ? 1.0f : 0.0f;
        // Each scheme clears the other's steering state, so switching schemes does not bring back
        // an old angle.
        touchSteer_ = 0.0f;
    } else {
        // Holding both buttons cancels out to 0.
        float target = (IsHeld(SteerRightButton) ? 1.0f : 0.0f) - (IsHeld(SteerLeftButton) ? 1.0f : 0.0f);
        touchSteer_ = Ramp.Step(touchSteer_, target, speedKmh, dt);
        touch.Steer = touchSteer_;
        touch.Gas = IsHeld(GasButton) ? 1.0f : 0.0f;
        touch.Brake = IsHeld(BrakeButton) ? 1.0f : 0.0f;
        wheelDegrees_ = 0.0f;
        wheelPointer_ = -1;
    }
    return touch;
}

void MobileDrivingControls::OnUpdate()
{
    BindWheel();
    ShowChosenScheme();
    float dt = static_cast<float>(GetRuntime().Clock().DeltaTime());
    const VehicleController* bus = VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    const float speedKmh = bus ? bus->SpeedKmh() : 0.0f;
    DrivingControls touch = TouchControls(dt, speedKmh);
    // The player's steering is ramped in its own state, apart from touchSteer_, so the two do not
    // disturb each other before they are compared.
    playerSteer_ = Ramp.Step(playerSteer_, player_.Steer, speedKmh, dt);

    // The strongest pedal counts and the sources are not added up: 0, 0.4 and 1.3 give 1, the last
    // being clamped first.
    current_.Gas = std::max({touch.Gas, std::clamp(external_.Gas, 0.0f, 1.0f), std::clamp(player_.Gas, 0.0f, 1.0f)});
    current_.Brake = std::max({touch.Brake, std::clamp(external_.Brake, 0.0f, 1.0f), std::clamp(player_.Brake, 0.0f, 1.0f)});
    // Opposite inputs do not average. Full left by touch against full right from the player stays
    // left, since touch comes first in a tie.
    current_.Steer = std::clamp(Stronger(Stronger(touch.Steer, external_.Steer), playerSteer_), -1.0f, 1.0f);
    current_.Handbrake = touch.Handbrake || external_.Handbrake || player_.Handbrake;

    // The wheel on screen shows the steering, also when it comes from the
    // keyboard or a pad: a finger on the wheel turns it as far as it goes.
    engine::RectTransform* picture = SteeringWheelPicture;
    if (!picture && SteeringWheel)
        picture = SteeringWheel->Owner().GetComponent<engine::RectTransform>();
    if (picture)
        picture->RotationDegrees = IsWheelHeld() ? wheelDegrees_ : current_.Steer * MaxWheelDegrees;
    // Remembered so that OnDisable can release this same bus.
    driven_ = VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle;
    if (VehicleController* v = driven_.Get())
        v->Controls = current_;
}

} // namespace vehicle
