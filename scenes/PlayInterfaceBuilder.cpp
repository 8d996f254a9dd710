#include "scenes/PlayInterfaceBuilder.h"

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/CPIconAd.h"
#include "game/level/Horn.h"
#include "game/level_ui/PlayUI.h"
#include "game/state/GameManager.h"
#include "scenes/MenuLinks.h"
#include "scenes/ResultDetails.h"
#include "scenes/UiKit.h"

#include <cmath>
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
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
const Vec4 kCaption{0.8f, 0.85f, 0.9f, 1};
const Vec4 kDim{0.55f, 0.6f, 0.66f, 0.7f};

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

// A picture shown over the play, which lets touches through to what lies under it.
engine::SceneObject& PassThroughPanel(engine::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size, Vec4 color,
                             const std::string& picture = "rounded")
{
    engine::SceneObject& o = UiKit::Panel(parent, name, anchor, at, size, color, picture);
    o.GetComponent<engine::Image>()->IsRaycastTarget = false;
    return o;
}

// Lights the gear the bus is in beside the lever from the start, before the
// lever was first moved (its own glows show only once it has been), and
// dims the other two. It reads the bus and leaves the lever alone.
class GearMarks : public engine::Behaviour {
public:
    engine::Text* D = nullptr;
    engine::Text* N = nullptr;
    engine::Text* R = nullptr;

    void OnUpdate() override
    {
        const vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
        const char engaged = !bus ? ' ' : bus->IsNeutral ? 'N' : bus->CurrentGear() < 0 ? 'R' : 'D';
        if (D)
            D->Color = engaged == 'D' ? kGreen : kDim;
        if (N)
            N->Color = engaged == 'N' ? kAmber : kDim;
        if (R)
            R->Color = engaged == 'R' ? kRed : kDim;
    }
};

// The speed's box turns amber above the speed a newcomer can still take a
// bend at, and red well above it: lower on snow, where the tyres slip.
class SpeedCue : public engine::Behaviour {
public:
    engine::Image* Box = nullptr;
    float CarefulKmh = 45.0f;

    void OnUpdate() override
    {
        const vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
        const float speed = bus ? std::fabs(bus->SpeedKmh()) : 0.0f;
        if (Box)
            Box->Color = speed > CarefulKmh + 10.0f ? UiKit::Rgb(0xb8322c, 0.9f) : speed > CarefulKmh ? UiKit::Rgb(0xb9781c, 0.9f) : kDark;
    }
};

bool IsSnow()
{
    const game::GameManager* gm = game::GameManager::Instance();
    return gm && gm->IsSnowMode;
}

} // namespace

PlayInterfaceBuilder::Result PlayInterfaceBuilder::Build(engine::Runtime& rt, const Assets& assets)
{
    PlayInterfaceBuilder builder(rt, assets);
    // The drag area for looking around lies under everything else.
    builder.AddDragPanel();
    builder.AddPlayPanel();
    builder.AddTopBar();
    builder.AddEngineButton();
    builder.AddDriveButtons();
    builder.AddDoorButton();
    builder.AddDashboard();
    builder.AddGearLever();
    builder.AddDrivingControls();
    builder.AddSpeedometer();
    builder.AddNotices();
    builder.AddPausePanel();
    builder.AddLevelCompletePanel();
    builder.AddLevelFailPanel();
    builder.AddTimeUpPanel();
    return {&builder.ui_, builder.parkingImage_};
}

PlayInterfaceBuilder::PlayInterfaceBuilder(engine::Runtime& rt, const Assets& assets)
    : assets_(assets), canvas_(UiKit::Canvas(rt, "PlayCanvas", 10)), ui_(canvas_.AddComponent<game::PlayUI>())
{
}

void PlayInterfaceBuilder::AddDragPanel()
{
    engine::SceneObject& drag = UiKit::Fill(canvas_, "MobileDragPanel");
    drag.AddComponent<engine::DragArea>();
    ui_.MobileDragPanel = &drag;
}

void PlayInterfaceBuilder::AddPlayPanel()
{
    play_ = &UiKit::Fill(canvas_, "PlayPanel");
    ui_.PlayPanel = play_;
}

// Pause, the countdown and the stop indicator.
void PlayInterfaceBuilder::AddTopBar()
{
    Bind(UiKit::MakeButton(*play_, "PauseButton", "icon/pause", "", UiKit::TopLeft, {24, 24}, {72, 72}, kButton), [ui = &ui_] { ui->OnPauseClick(); });
    engine::SceneObject& timeBox = PassThroughPanel(*play_, "TimePanel", UiKit::Top, {0, 18}, {200, 64}, kDark);
    ui_.TimeText = &UiKit::Label(timeBox, "TimeText", "--:--", UiKit::Centre, {0, 0}, {190, 60}, 40.0f, {1, 1, 1, 1}, true);

    // The stop indicator sits right of the countdown, clear of the notices
    // under it and of the guidance arrow over the bus.
    engine::SceneObject& parking = UiKit::Panel(*play_, "ParkingImage", UiKit::Top, {370, 24}, {140, 140}, kGreen, "ring");
    parkingImage_ = parking.GetComponent<engine::Image>();
    parkingImage_->FillMethod = engine::ImageFillMethod::Radial360;
    parkingImage_->SetFillAmount(0.0f);
    parkingImage_->IsRaycastTarget = false;
    UiKit::Label(parking, "Caption", "STOP", UiKit::Centre, {0, 0}, {120, 40}, 28.0f, {1, 1, 1, 1}, true);
    parking.SetActive(false);
}

// The engine's start/stop button at the top of the right column, with the
// hand that points down onto it, centred over it, until the engine first starts.
void PlayInterfaceBuilder::AddEngineButton()
{
    auto& engineButton = UiKit::MakeButton(*play_, "EngineButton", "", "", UiKit::TopRight, {-24, 24}, {110, 110}, kDark);
    engine::SceneObject& engineOn = PassThroughPanel(engineButton.Owner(), "EngineOn", UiKit::Centre, {0, 0}, {104, 104}, kGreen, "icon/engine");
    UiKit::Label(engineOn, "Caption", "START", UiKit::Bottom, {0, -14}, {100, 26}, 20.0f, {1, 1, 1, 1}, true);
    engine::SceneObject& engineOff = PassThroughPanel(engineButton.Owner(), "EngineOff", UiKit::Centre, {0, 0}, {104, 104}, kRed, "icon/engine");
    UiKit::Label(engineOff, "Caption", "STOP", UiKit::Bottom, {0, -14}, {100, 26}, 20.0f, {1, 1, 1, 1}, true);
    engineOff.SetActive(false);
    Bind(engineButton, [ui = &ui_] { ui->OnEngineStartStopButtonClick(); });
    ui_.EngineOn = &engineOn;
    ui_.EngineOff = &engineOff;
    engine::SceneObject& engineHand = PassThroughPanel(*play_, "AnimatedHandForEngine", UiKit::TopRight, {-44, 2}, {70, 70}, {1, 1, 1, 1}, "arrow/down");
    engineHand.SetActive(false);
    ui_.AnimatedHandForEngine = &engineHand;
}

// The rest of the right column (headlights, camera, control scheme) and the horn.
void PlayInterfaceBuilder::AddDriveButtons()
{
    auto& lights = Bind(UiKit::MakeButton(*play_, "HeadlightButton", "icon/lights", "LIGHTS", UiKit::TopRight, {-32, 166}, {80, 80}, kButton),
                        [ui = &ui_] { ui->OnHeadlightsOnOff(); });
    ui_.HeadlightButtonGlow = &UiKit::Glow(lights.Owner(), "Glow", kGlow);
    Bind(UiKit::MakeButton(*play_, "CameraButton", "icon/camera", "CAMERA", UiKit::TopRight, {-32, 282}, {80, 80}, kButton),
         [ui = &ui_] { ui->OnChangeCameraClick(); });
    Bind(UiKit::MakeButton(*play_, "ControlButton", "steering-wheel", "CONTROLS", UiKit::TopRight, {-32, 398}, {80, 80}, kButton),
         [ui = &ui_] { ui->OnChangeControlClick(); });
    auto& horn = UiKit::MakeButton(*play_, "HornButton", "icon/horn", "HORN", UiKit::TopLeft, {24, 130}, {80, 80}, kButton);
    horn.Owner().AddComponent<engine::AudioSource>(assets_.Horn, true, false, 1.0f);
    horn.Owner().AddComponent<game::Horn>();
}

// The door button appears when the bus has taken the stop.
void PlayInterfaceBuilder::AddDoorButton()
{
    auto& door = Bind(UiKit::MakeButton(*play_, "OpenDoorButton", "icon/door", "OPEN DOOR", UiKit::Right, {-190, -60}, {130, 130}, kGreen),
                      [ui = &ui_] { ui->OnOpenBusDoorClick(); });
    door.Owner().SetActive(false);
    ui_.OpenGateButton = &door.Owner();
    engine::SceneObject& doorHand = PassThroughPanel(*play_, "AnimatedHandForDoor", UiKit::Right, {-220, -160}, {70, 70}, {1, 1, 1, 1}, "arrow/down");
    doorHand.SetActive(false);
    ui_.AnimatedHandForDoor = &doorHand;
}

// Dashboard of the vehicle package: the indicators and the hazard lights.
void PlayInterfaceBuilder::AddDashboard()
{
    // Beside the speed box, clear of the banner that stays along
    // the bottom edge in every scene once the loading screen has shown it.
    engine::SceneObject& left = AddDashboardButton("LeftIndicatorButton", "arrow/left", vehicle::DashboardButtonKind::LeftIndicator, {-125, -102});
    engine::SceneObject& hazard = AddDashboardButton("HazardButton", "icon/hazard", vehicle::DashboardButtonKind::HazardLights, {197, -102});
    engine::SceneObject& right = AddDashboardButton("RightIndicatorButton", "arrow/right", vehicle::DashboardButtonKind::RightIndicator, {125, -102});
    ui_.LeftSignalGlow = &UiKit::Glow(left, "Glow", kGlow);
    ui_.HazardLightGlow = &UiKit::Glow(hazard, "Glow", kRed);
    ui_.RightSignalGlow = &UiKit::Glow(right, "Glow", kGlow);
}

engine::SceneObject& PlayInterfaceBuilder::AddDashboardButton(const std::string& name, const std::string& picture,
                                                              vehicle::DashboardButtonKind kind, Vec2 at)
{
    auto& b = UiKit::MakeButton(*play_, name, picture, "", UiKit::Bottom, at, {64, 64}, kButton);
    auto& d = b.Owner().AddComponent<vehicle::DashboardButton>();
    d.Kind = kind;
    d.OnPressExtension = [ui = &ui_](vehicle::DashboardButton& pressed) { return ui->OnDashboardButtonPress(pressed); };
    return b.Owner();
}

// The gear lever of the dashboard: a slider in half steps, D, N and R beside it.
void PlayInterfaceBuilder::AddGearLever()
{
    // Its foot stands above the banner's top edge, so R stays readable.
    engine::SceneObject& gear = UiKit::Panel(*play_, "Gear", UiKit::BottomRight, {-295, -96}, {90, 230}, kDark);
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
    leverButton.OnValueChangedExtension = [ui = &ui_](vehicle::DashboardButton& b, float value) { ui->OnGearLeverValueChanged(b, value); };
    // The three positions always read, dimmed; the one engaged lights over them.
    auto& marks = gear.AddComponent<GearMarks>();
    marks.D = &UiKit::Label(gear, "DMark", "D", UiKit::Top, {-30, 12}, {30, 30}, 24.0f, kDim, true);
    marks.N = &UiKit::Label(gear, "NMark", "N", UiKit::Centre, {-30, 0}, {30, 30}, 24.0f, kDim, true);
    marks.R = &UiKit::Label(gear, "RMark", "R", UiKit::Bottom, {-30, -12}, {30, 30}, 24.0f, kDim, true);
    ui_.DGlow = &UiKit::Label(gear, "DGlow", "D", UiKit::Top, {-30, 12}, {30, 30}, 24.0f, kGreen, true).Owner();
    ui_.NGlow = &UiKit::Label(gear, "NGlow", "N", UiKit::Centre, {-30, 0}, {30, 30}, 24.0f, kAmber, true).Owner();
    ui_.RGlow = &UiKit::Label(gear, "RGlow", "R", UiKit::Bottom, {-30, -12}, {30, 30}, 24.0f, kRed, true).Owner();
    ui_.DGlow->SetActive(false);
    ui_.NGlow->SetActive(false);
    ui_.RGlow->SetActive(false);
    gear.SetActive(false);
    ui_.Gear = &gear;
}

// Arrow buttons ("Steer") or a steering wheel ("Arrow"), each with its pedals.
void PlayInterfaceBuilder::AddDrivingControls()
{
    engine::SceneObject& controls = UiKit::Fill(*play_, "DrivingControls");
    auto& driving = controls.AddComponent<vehicle::MobileDrivingControls>();
    // On snow, held steering at speed turns the wheel less far: the tyres
    // would let go at the dry lock.
    if (IsSnow())
        driving.Ramp.LimitAtSpeed = SnowSteerLimitAtSpeed;
    engine::SceneObject& steer = UiKit::Fill(controls, "Steer");
    engine::SceneObject& wheelSet = UiKit::Fill(controls, "Arrow");
    driving.SteerLeftButton = &UiKit::MakeButton(steer, "SteerLeft", "arrow/left", "", UiKit::BottomLeft, {30, -40}, {130, 130}, kButton);
    driving.SteerRightButton = &UiKit::MakeButton(steer, "SteerRight", "arrow/right", "", UiKit::BottomLeft, {190, -40}, {130, 130}, kButton);
    driving.GasButton = &UiKit::MakeButton(steer, "Gas", "pedal/gas", "", UiKit::BottomRight, {-40, -40}, {110, 170}, kGreen);
    driving.BrakeButton = &UiKit::MakeButton(steer, "Brake", "pedal/brake", "", UiKit::BottomRight, {-165, -40}, {110, 130}, kRed);
    engine::SceneObject& wheel = UiKit::Panel(wheelSet, "SteeringWheel", UiKit::BottomLeft, {40, -30}, {250, 250}, {1, 1, 1, 0.95f}, "steering-wheel");
    driving.SteeringWheel = &wheel.AddComponent<engine::DragArea>();
    driving.WheelGasButton = &UiKit::MakeButton(wheelSet, "Gas", "pedal/gas", "", UiKit::BottomRight, {-40, -40}, {110, 170}, kGreen);
    driving.WheelBrakeButton = &UiKit::MakeButton(wheelSet, "Brake", "pedal/brake", "", UiKit::BottomRight, {-165, -40}, {110, 130}, kRed);
    driving.TouchButtonsPanel = &steer;
    driving.SteeringWheelPanel = &wheelSet;
    ui_.Steer = &steer;
    ui_.Arrow = &wheelSet;
}

void PlayInterfaceBuilder::AddSpeedometer()
{
    engine::SceneObject& speedBox = PassThroughPanel(*play_, "Speed", UiKit::Bottom, {0, -110}, {150, 46}, kDark);
    auto& speedText = UiKit::Label(speedBox, "SpeedText", "0 km/h", UiKit::Centre, {0, 0}, {150, 46}, 26.0f, {1, 1, 1, 1}, true);
    speedBox.AddComponent<vehicle::Speedometer>().Label = &speedText;
    auto& cue = speedBox.AddComponent<SpeedCue>();
    cue.Box = speedBox.GetComponent<engine::Image>();
    cue.CarefulKmh = IsSnow() ? SnowCarefulKmh : DryCarefulKmh;
}

// Notices shown for a few seconds.
void PlayInterfaceBuilder::AddNotices()
{
    ui_.PickPassengerNotificationTerrain = &UiKit::Notice(*play_, "PickPassengerNotificationTerrain", "Drive to the bus stop and pick up the passengers", kBlue);
    ui_.PickPassengerNotificationCity = &UiKit::Notice(*play_, "PickPassengerNotificationCity", "Follow the arrow to the passengers", kBlue);
    ui_.DropPassengerNotificationTerrain = &UiKit::Notice(*play_, "DropPassengerNotificationTerrain", "Everyone is seated: drive to the drop point", kGreen);
    ui_.DropPassengerNotificationCity = &UiKit::Notice(*play_, "DropPassengerNotificationCity", "Everyone is seated: follow the arrow to the drop point", kGreen);
}

void PlayInterfaceBuilder::AddPausePanel()
{
    engine::SceneObject& pause = Card(canvas_, "PausePanel", "PAUSED", {1, 1, 1, 1});
    Bind(UiKit::MakeButton(pause, "ResumeButton", "", "RESUME", UiKit::Centre, {0, -30}, {300, 70}, kGreen), [ui = &ui_] { ui->OnResumeClick(); });
    Bind(UiKit::MakeButton(pause, "ReplayButton", "", "RESTART", UiKit::Centre, {-80, 70}, {150, 60}, kButton), [ui = &ui_] { ui->OnReplay(); });
    Bind(UiKit::MakeButton(pause, "HomeButton", "", "HOME", UiKit::Centre, {80, 70}, {150, 60}, kButton), [ui = &ui_] { ui->OnHomeClick(); });
    AddCrossPromotionIcon(pause);
    ui_.PausePanel = pause.Parent();
}

// The cross-promotion icon in the pause card's top corner: unseen and
// untappable until the icon ad's picture has arrived, then that picture in
// its own colours; a tap opens the promoted game's store page.
void PlayInterfaceBuilder::AddCrossPromotionIcon(engine::SceneObject& card)
{
    engine::SceneObject& icon = card.CreateChild("CPIconAd");
    icon.AddComponent<engine::RectTransform>().Place(UiKit::TopRight, {-18, 18}, {100, 100});
    icon.AddComponent<engine::Image>();
    auto& button = icon.AddComponent<engine::Button>();
    button.NormalColor = {1, 1, 1, 1};
    button.PressedColor = {0.8f, 0.8f, 0.8f, 1};
    auto& view = icon.AddComponent<game::CPIconAd>();
    Bind(button, [view = &view] { view->OnAdClick(); });
}

void PlayInterfaceBuilder::AddLevelCompletePanel()
{
    engine::SceneObject& complete = Card(canvas_, "LevelCompletePanel", "LEVEL COMPLETE", kGreen);
    // Three columns under the title: the coins now held, the reward, the time left.
    UiKit::Label(complete, "RewardCaption", "Reward", UiKit::Centre, {0, -90}, {170, 36}, 24.0f, kCaption);
    ui_.RewardText = &UiKit::Label(complete, "RewardText", "0", UiKit::Centre, {0, -40}, {170, 60}, 48.0f, kAmber, true);
    auto& details = complete.Parent()->AddComponent<ResultDetails>();
    UiKit::Label(complete, "CoinsCaption", "Coins", UiKit::Centre, {-180, -90}, {170, 36}, 24.0f, kCaption);
    details.CoinsText = &UiKit::Label(complete, "CoinsText", "0", UiKit::Centre, {-180, -40}, {170, 60}, 34.0f, {1, 1, 1, 1}, true);
    UiKit::Label(complete, "TimeLeftCaption", "Time left", UiKit::Centre, {180, -90}, {170, 36}, 24.0f, kCaption);
    details.TimeLeftText = &UiKit::Label(complete, "TimeLeftText", "--:--", UiKit::Centre, {180, -40}, {170, 60}, 34.0f, {1, 1, 1, 1}, true);
    Bind(UiKit::MakeButton(complete, "NextLevelButton", "", "NEXT", UiKit::Centre, {0, 50}, {300, 70}, kGreen), [ui = &ui_] { ui->OnNextLevel(); });
    Bind(UiKit::MakeButton(complete, "ReplayButton", "", "REPLAY", UiKit::Centre, {-170, 140}, {150, 56}, kButton), [ui = &ui_] { ui->OnReplay(); });
    Bind(UiKit::MakeButton(complete, "HomeButton", "", "HOME", UiKit::Centre, {0, 140}, {150, 56}, kButton), [ui = &ui_] { ui->OnHomeClick(); });
    Bind(UiKit::MakeButton(complete, "RateButton", "", "RATE US", UiKit::Centre, {170, 140}, {150, 56}, kBlue), [ui = &ui_] { ui->RateUs(); });
    Bind(UiKit::MakeButton(complete, "PromotedGameButton", "icon/star", "", UiKit::TopRight, {-16, 16}, {64, 64}, kAmber), [ui = &ui_] { ui->OnPromotedGameClick(); });
    ui_.PromotedGameUrl = MenuLinks::PromotedGameUrl;
    ui_.LevelCompletePanel = complete.Parent();
}

// A loss's card: the time that was left, above its buttons and clear of
// the water card's title, which takes two lines.
void PlayInterfaceBuilder::AddTimeLeft(engine::SceneObject& card, bool isTimeUp)
{
    auto& details = card.Parent()->AddComponent<ResultDetails>();
    details.IsTimeUp = isTimeUp;
    UiKit::Label(card, "TimeLeftCaption", "Time left", UiKit::Centre, {-70, -48}, {170, 40}, 24.0f, kCaption);
    details.TimeLeftText = &UiKit::Label(card, "TimeLeftText", "--:--", UiKit::Centre, {70, -48}, {150, 44}, 34.0f, {1, 1, 1, 1}, true);
}

void PlayInterfaceBuilder::AddLevelFailPanel()
{
    engine::SceneObject& fail = Card(canvas_, "LevelFailPanel", "THE BUS FELL IN THE WATER", kRed);
    AddTimeLeft(fail, false);
    Bind(UiKit::MakeButton(fail, "ReplayButton", "", "TRY AGAIN", UiKit::Centre, {0, 20}, {300, 70}, kGreen), [ui = &ui_] { ui->OnReplay(); });
    Bind(UiKit::MakeButton(fail, "HomeButton", "", "HOME", UiKit::Centre, {0, 110}, {300, 60}, kButton), [ui = &ui_] { ui->OnHomeClick(); });
    ui_.LevelFailPanel = fail.Parent();
}

void PlayInterfaceBuilder::AddTimeUpPanel()
{
    engine::SceneObject& timeUp = Card(canvas_, "TimeUpPanel", "TIME IS UP", kAmber);
    AddTimeLeft(timeUp, true);
    Bind(UiKit::MakeButton(timeUp, "ReplayButton", "", "TRY AGAIN", UiKit::Centre, {0, 20}, {300, 70}, kGreen), [ui = &ui_] { ui->OnReplay(); });
    Bind(UiKit::MakeButton(timeUp, "HomeButton", "", "HOME", UiKit::Centre, {0, 110}, {300, 60}, kButton), [ui = &ui_] { ui->OnHomeClick(); });
    ui_.TimeUpPanel = timeUp.Parent();
}

} // namespace scenes
