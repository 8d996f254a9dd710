#include "scenes/PlayInterfaceBuilder.h"

#include "engine/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/Horn.h"
#include "game/level_ui/PlayUI.h"
#include "scenes/UiKit.h"
#include "vehicle/ui/DashboardButton.h"
#include "vehicle/ui/MobileDrivingControls.h"
#include "vehicle/ui/Speedometer.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

const Vec4 kDark = UiKit::Rgb(0x1b2430, 0.82f);
const Vec4 kButton = UiKit::Rgb(0x2d3b4e, 0.92f);
const Vec4 kGreen = UiKit::Rgb(0x2fa84f);
const Vec4 kRed = UiKit::Rgb(0xd6453d);
const Vec4 kAmber = UiKit::Rgb(0xf2a531);
const Vec4 kBlue = UiKit::Rgb(0x2f7fd6);
const Vec4 kGlow = UiKit::Rgb(0xffd54a, 0.95f);

engine::Button& Bind(engine::Button& b, std::function<void()> handler)
{
    b.AddOnClick(std::move(handler));
    return b;
}

// A result or pause panel: a dimmed screen with a card in the middle.
engine::SceneObject& Card(engine::SceneObject& canvas, const std::string& name, const std::string& title, Vec4 titleColor)
{
    engine::SceneObject& screen = UiKit::Fill(canvas, name, UiKit::Rgb(0x000000, 0.55f));
    engine::SceneObject& card = UiKit::Panel(screen, "Card", UiKit::Centre, {0, 0}, {560, 420}, UiKit::Rgb(0x1f2a38, 0.96f));
    UiKit::Label(card, "Title", title, UiKit::Top, {0, 50}, {520, 60}, 40.0f, titleColor, true);
    screen.SetActive(false);
    return card;
}

} // namespace

PlayInterfaceBuilder::Result PlayInterfaceBuilder::Build(engine::Runtime& rt, const Assets& assets)
{
    engine::SceneObject& canvas = UiKit::Canvas(rt, "PlayCanvas", 10);
    auto& ui = canvas.AddComponent<game::PlayUI>();
    Result result;
    result.Ui = &ui;

    // The drag area for looking around lies under everything else.
    engine::SceneObject& drag = UiKit::Fill(canvas, "MobileDragPanel");
    drag.AddComponent<engine::DragArea>();
    ui.MobileDragPanel = &drag;

    engine::SceneObject& play = UiKit::Fill(canvas, "PlayPanel");
    ui.PlayPanel = &play;

    // Top bar: pause, the countdown and the stop indicator.
    Bind(UiKit::MakeButton(play, "PauseButton", "icon/pause", "", UiKit::TopLeft, {24, 24}, {72, 72}, kButton), [&ui] { ui.OnPauseClick(); });
    engine::SceneObject& timeBox = UiKit::Panel(play, "TimePanel", UiKit::Top, {0, 18}, {200, 64}, kDark);
    timeBox.GetComponent<engine::Image>()->IsRaycastTarget = false;
    ui.TimeText = &UiKit::Label(timeBox, "TimeText", "--:--", UiKit::Centre, {0, 0}, {190, 60}, 40.0f, {1, 1, 1, 1}, true);

    engine::SceneObject& parking = UiKit::Panel(play, "ParkingImage", UiKit::Top, {0, 180}, {140, 140}, kGreen, "ring");
    auto* parkingImage = parking.GetComponent<engine::Image>();
    parkingImage->FillMethod = engine::ImageFillMethod::Radial360;
    parkingImage->SetFillAmount(0.0f);
    parkingImage->IsRaycastTarget = false;
    UiKit::Label(parking, "Caption", "STOP", UiKit::Centre, {0, 0}, {120, 40}, 28.0f, {1, 1, 1, 1}, true);
    parking.SetActive(false);
    result.ParkingImage = parkingImage;

    // Right column: engine, headlights, camera, control scheme, horn.
    auto& engineButton = UiKit::MakeButton(play, "EngineButton", "", "", UiKit::TopRight, {-24, 24}, {110, 110}, kDark);
    engine::SceneObject& engineOn = UiKit::Panel(engineButton.Owner(), "EngineOn", UiKit::Centre, {0, 0}, {104, 104}, kGreen, "icon/engine");
    UiKit::Label(engineOn, "Caption", "START", UiKit::Bottom, {0, -14}, {100, 26}, 20.0f, {1, 1, 1, 1}, true);
    engine::SceneObject& engineOff = UiKit::Panel(engineButton.Owner(), "EngineOff", UiKit::Centre, {0, 0}, {104, 104}, kRed, "icon/engine");
    UiKit::Label(engineOff, "Caption", "STOP", UiKit::Bottom, {0, -14}, {100, 26}, 20.0f, {1, 1, 1, 1}, true);
    engineOn.GetComponent<engine::Image>()->IsRaycastTarget = false;
    engineOff.GetComponent<engine::Image>()->IsRaycastTarget = false;
    engineOff.SetActive(false);
    Bind(engineButton, [&ui] { ui.OnEngineStartStopButtonClick(); });
    ui.EngineOn = &engineOn;
    ui.EngineOff = &engineOff;
    engine::SceneObject& engineHand = UiKit::Panel(play, "AnimatedHandForEngine", UiKit::TopRight, {-150, 70}, {70, 70}, {1, 1, 1, 1}, "arrow/down");
    engineHand.GetComponent<engine::Image>()->IsRaycastTarget = false;
    engineHand.SetActive(false);
    ui.AnimatedHandForEngine = &engineHand;

    auto& lights = Bind(UiKit::MakeButton(play, "HeadlightButton", "icon/lights", "LIGHTS", UiKit::TopRight, {-32, 166}, {80, 80}, kButton),
                        [&ui] { ui.OnHeadlightsOnOff(); });
    ui.HeadlightButtonGlow = &UiKit::Glow(lights.Owner(), "Glow", kGlow);
    Bind(UiKit::MakeButton(play, "CameraButton", "icon/camera", "CAMERA", UiKit::TopRight, {-32, 282}, {80, 80}, kButton),
         [&ui] { ui.OnChangeCameraClick(); });
    Bind(UiKit::MakeButton(play, "ControlButton", "steering-wheel", "CONTROLS", UiKit::TopRight, {-32, 398}, {80, 80}, kButton),
         [&ui] { ui.OnChangeControlClick(); });
    auto& horn = UiKit::MakeButton(play, "HornButton", "icon/horn", "HORN", UiKit::TopLeft, {24, 130}, {80, 80}, kButton);
    horn.Owner().AddComponent<engine::AudioSource>(assets.Horn, true, false, 1.0f);
    horn.Owner().AddComponent<game::Horn>();

    // The door button appears when the bus has taken the stop.
    auto& door = Bind(UiKit::MakeButton(play, "OpenDoorButton", "icon/door", "OPEN DOOR", UiKit::Right, {-190, -60}, {130, 130}, kGreen),
                      [&ui] { ui.OnOpenBusDoorClick(); });
    door.Owner().SetActive(false);
    ui.OpenGateButton = &door.Owner();
    engine::SceneObject& doorHand = UiKit::Panel(play, "AnimatedHandForDoor", UiKit::Right, {-330, -60}, {70, 70}, {1, 1, 1, 1}, "arrow/down");
    doorHand.GetComponent<engine::Image>()->IsRaycastTarget = false;
    doorHand.SetActive(false);
    ui.AnimatedHandForDoor = &doorHand;

    // Dashboard of the vehicle package: indicators, hazard lights and the gear lever.
    auto dashboard = [&](const std::string& name, const std::string& picture, vehicle::DashboardButtonKind kind, Vec2 at) -> engine::SceneObject& {
        auto& b = UiKit::MakeButton(play, name, picture, "", UiKit::Bottom, at, {64, 64}, kButton);
        auto& d = b.Owner().AddComponent<vehicle::DashboardButton>();
        d.Kind = kind;
        d.OnPressExtension = [&ui](vehicle::DashboardButton& pressed) { return ui.OnDashboardButtonPress(pressed); };
        return b.Owner();
    };
    engine::SceneObject& left = dashboard("LeftIndicatorButton", "arrow/left", vehicle::DashboardButtonKind::LeftIndicator, {-90, -24});
    engine::SceneObject& hazard = dashboard("HazardButton", "icon/hazard", vehicle::DashboardButtonKind::HazardLights, {0, -24});
    engine::SceneObject& right = dashboard("RightIndicatorButton", "arrow/right", vehicle::DashboardButtonKind::RightIndicator, {90, -24});
    ui.LeftSignalGlow = &UiKit::Glow(left, "Glow", kGlow);
    ui.HazardLightGlow = &UiKit::Glow(hazard, "Glow", kRed);
    ui.RightSignalGlow = &UiKit::Glow(right, "Glow", kGlow);

    engine::SceneObject& gear = UiKit::Panel(play, "Gear", UiKit::BottomRight, {-295, -30}, {90, 230}, kDark);
    engine::SceneObject& leverObject = gear.CreateChild("GearLever");
    leverObject.AddComponent<engine::RectTransform>().Place(UiKit::Centre, {10, 0}, {40, 180});
    auto& leverTrack = leverObject.AddComponent<engine::Image>();
    leverTrack.Color = UiKit::Rgb(0x0e141b, 0.9f);
    leverTrack.SetPicture("rounded");
    auto& lever = leverObject.AddComponent<engine::Slider>();
    lever.Direction = engine::SliderDirection::TopToBottom;
    lever.Step = 0.5f;
    auto& leverButton = leverObject.AddComponent<vehicle::DashboardButton>();
    leverButton.Kind = vehicle::DashboardButtonKind::GearLever;
    leverButton.OnValueChangedExtension = [&ui](vehicle::DashboardButton& b, float value) { ui.OnGearLeverValueChanged(b, value); };
    ui.DGlow = &UiKit::Label(gear, "DGlow", "D", UiKit::Top, {-30, 12}, {30, 30}, 24.0f, kGreen, true).Owner();
    ui.NGlow = &UiKit::Label(gear, "NGlow", "N", UiKit::Centre, {-30, 0}, {30, 30}, 24.0f, kAmber, true).Owner();
    ui.RGlow = &UiKit::Label(gear, "RGlow", "R", UiKit::Bottom, {-30, -12}, {30, 30}, 24.0f, kRed, true).Owner();
    ui.DGlow->SetActive(false);
    ui.NGlow->SetActive(false);
    ui.RGlow->SetActive(false);
    gear.SetActive(false);
    ui.Gear = &gear;

    // Driving controls: arrow buttons ("Steer") or a steering wheel ("Arrow"), each with its pedals.
    engine::SceneObject& controls = UiKit::Fill(play, "DrivingControls");
    auto& driving = controls.AddComponent<vehicle::MobileDrivingControls>();
    engine::SceneObject& steer = UiKit::Fill(controls, "Steer");
    engine::SceneObject& wheelSet = UiKit::Fill(controls, "Arrow");
    auto hold = [](engine::SceneObject& parent, const std::string& name, const std::string& picture, const std::string& caption, Vec2 anchor, Vec2 at, Vec2 size, Vec4 color) -> engine::Button& {
        return UiKit::MakeButton(parent, name, picture, caption, anchor, at, size, color);
    };
    driving.SteerLeftButton = &hold(steer, "SteerLeft", "arrow/left", "", UiKit::BottomLeft, {30, -40}, {130, 130}, kButton);
    driving.SteerRightButton = &hold(steer, "SteerRight", "arrow/right", "", UiKit::BottomLeft, {190, -40}, {130, 130}, kButton);
    driving.GasButton = &hold(steer, "Gas", "pedal/gas", "", UiKit::BottomRight, {-40, -40}, {110, 170}, kGreen);
    driving.BrakeButton = &hold(steer, "Brake", "pedal/brake", "", UiKit::BottomRight, {-165, -40}, {110, 130}, kRed);
    engine::SceneObject& wheel = UiKit::Panel(wheelSet, "SteeringWheel", UiKit::BottomLeft, {40, -30}, {250, 250}, {1, 1, 1, 0.95f}, "steering-wheel");
    driving.SteeringWheel = &wheel.AddComponent<engine::DragArea>();
    driving.WheelGasButton = &hold(wheelSet, "Gas", "pedal/gas", "", UiKit::BottomRight, {-40, -40}, {110, 170}, kGreen);
    driving.WheelBrakeButton = &hold(wheelSet, "Brake", "pedal/brake", "", UiKit::BottomRight, {-165, -40}, {110, 130}, kRed);
    driving.TouchButtonsPanel = &steer;
    driving.SteeringWheelPanel = &wheelSet;
    ui.Steer = &steer;
    ui.Arrow = &wheelSet;

    engine::SceneObject& speedBox = UiKit::Panel(play, "Speed", UiKit::Bottom, {0, -110}, {150, 46}, kDark);
    speedBox.GetComponent<engine::Image>()->IsRaycastTarget = false;
    auto& speedText = UiKit::Label(speedBox, "SpeedText", "0 km/h", UiKit::Centre, {0, 0}, {150, 46}, 26.0f, {1, 1, 1, 1}, true);
    speedBox.AddComponent<vehicle::Speedometer>().Label = &speedText;

    // Notices shown for a few seconds.
    ui.PickPassengerNotificationTerrain = &UiKit::Notice(play, "PickPassengerNotificationTerrain", "Drive to the bus stop and pick up the passengers", kBlue);
    ui.PickPassengerNotificationCity = &UiKit::Notice(play, "PickPassengerNotificationCity", "Follow the arrow to the passengers", kBlue);
    ui.DropPassengerNotificationTerrain = &UiKit::Notice(play, "DropPassengerNotificationTerrain", "Everyone is seated: drive to the drop point", kGreen);
    ui.DropPassengerNotificationCity = &UiKit::Notice(play, "DropPassengerNotificationCity", "Everyone is seated: follow the arrow to the drop point", kGreen);

    // Pause and results.
    engine::SceneObject& pause = Card(canvas, "PausePanel", "PAUSED", {1, 1, 1, 1});
    Bind(UiKit::MakeButton(pause, "ResumeButton", "", "RESUME", UiKit::Centre, {0, -30}, {300, 70}, kGreen), [&ui] { ui.OnResumeClick(); });
    Bind(UiKit::MakeButton(pause, "ReplayButton", "", "RESTART", UiKit::Centre, {-80, 70}, {150, 60}, kButton), [&ui] { ui.OnReplay(); });
    Bind(UiKit::MakeButton(pause, "HomeButton", "", "HOME", UiKit::Centre, {80, 70}, {150, 60}, kButton), [&ui] { ui.OnHomeClick(); });
    ui.PausePanel = pause.Parent();

    engine::SceneObject& complete = Card(canvas, "LevelCompletePanel", "LEVEL COMPLETE", kGreen);
    UiKit::Label(complete, "RewardCaption", "Reward", UiKit::Centre, {0, -90}, {300, 36}, 24.0f, {0.8f, 0.85f, 0.9f, 1});
    ui.RewardText = &UiKit::Label(complete, "RewardText", "0", UiKit::Centre, {0, -40}, {300, 60}, 48.0f, kAmber, true);
    Bind(UiKit::MakeButton(complete, "NextLevelButton", "", "NEXT", UiKit::Centre, {0, 50}, {300, 70}, kGreen), [&ui] { ui.OnNextLevel(); });
    Bind(UiKit::MakeButton(complete, "ReplayButton", "", "REPLAY", UiKit::Centre, {-170, 140}, {150, 56}, kButton), [&ui] { ui.OnReplay(); });
    Bind(UiKit::MakeButton(complete, "HomeButton", "", "HOME", UiKit::Centre, {0, 140}, {150, 56}, kButton), [&ui] { ui.OnHomeClick(); });
    Bind(UiKit::MakeButton(complete, "RateButton", "", "RATE US", UiKit::Centre, {170, 140}, {150, 56}, kBlue), [&ui] { ui.RateUs(); });
    Bind(UiKit::MakeButton(complete, "PromotedGameButton", "icon/star", "", UiKit::TopRight, {-16, 16}, {64, 64}, kAmber), [&ui] { ui.OnPromotedGameClick(); });
    ui.LevelCompletePanel = complete.Parent();

    engine::SceneObject& fail = Card(canvas, "LevelFailPanel", "THE BUS FELL IN THE WATER", kRed);
    Bind(UiKit::MakeButton(fail, "ReplayButton", "", "TRY AGAIN", UiKit::Centre, {0, 20}, {300, 70}, kGreen), [&ui] { ui.OnReplay(); });
    Bind(UiKit::MakeButton(fail, "HomeButton", "", "HOME", UiKit::Centre, {0, 110}, {300, 60}, kButton), [&ui] { ui.OnHomeClick(); });
    ui.LevelFailPanel = fail.Parent();

    engine::SceneObject& timeUp = Card(canvas, "TimeUpPanel", "TIME IS UP", kAmber);
    Bind(UiKit::MakeButton(timeUp, "ReplayButton", "", "TRY AGAIN", UiKit::Centre, {0, 20}, {300, 70}, kGreen), [&ui] { ui.OnReplay(); });
    Bind(UiKit::MakeButton(timeUp, "HomeButton", "", "HOME", UiKit::Centre, {0, 110}, {300, 60}, kButton), [&ui] { ui.OnHomeClick(); });
    ui.TimeUpPanel = timeUp.Parent();

    return result;
}

} // namespace scenes
