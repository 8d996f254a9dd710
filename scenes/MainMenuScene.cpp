/*
 * Assembles the main menu: a lit 3D stand carrying four hidden buses, and over it a canvas of
 * panels, all tied to one game::MainMenu component. The constructor creates the canvas and that
 * component first, because each later step stores pointers to what it builds in the component's
 * fields. Control comes back the other way: the buttons get small handlers that call the
 * component's methods. Full-screen panels other than the main one start hidden, and nothing here
 * decides when they appear. Panels share one canvas and are drawn in the order they are created,
 * so the order of the steps is part of the layout. The pictures on the mode cards are painted
 * pixel by pixel in code.
 */
#include "scenes/MainMenuScene.h"

#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/CPIconAd.h"
#include "game/ads/CPPopUpAd.h"
#include "game/menu/ActionManager.h"
#include "game/menu/MainMenu.h"
#include "game/menu/UI_SlideIn.h"
#include "scenes/CrossPromotionTestScene.h"
#include "scenes/MenuLinks.h"
#include "scenes/ScenePieces.h"
#include "scenes/UiKit.h"
#include "scenes/bus/BusModel.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The second argument of Rgb is the opacity. For kDim it does more than tint: ScreenPanel lets
// touches through a panel whose alpha is 0 or less, so fading this colour right out would open the
// screens beneath to taps.
const Vec4 kDim = UiKit::Rgb(0x0d1621, 0.82f);
const Vec4 kCard = UiKit::Rgb(0x1f2a38, 0.96f);
const Vec4 kButton = UiKit::Rgb(0x2d3b4e, 0.95f);
const Vec4 kGreen = UiKit::Rgb(0x2fa84f);
const Vec4 kRed = UiKit::Rgb(0xd6453d);
const Vec4 kAmber = UiKit::Rgb(0xf2a531);
const Vec4 kBlue = UiKit::Rgb(0x2f7fd6);
const Vec4 kGlow = UiKit::Rgb(0xffd54a, 0.95f);
const Vec4 kMuted = {0.78f, 0.84f, 0.9f, 1.0f};

// Hands the button back so that a call can wrap MakeButton directly. A handler holds a raw
// pointer, so its target has to live as long as the button: the menu component sits on the canvas
// that holds the buttons, and the ad view on the button's own object.
engine::Button& Bind(engine::Button& b, std::function<void()> handler)
{
    b.AddOnClick(std::move(handler));
    return b;
}

// Decoration that lets touches through to what lies under it.
void PassThrough(SceneObject& o)
{
    // An object without an Image is left as it is.
    if (auto* image = o.GetComponent<engine::Image>())
        image->IsRaycastTarget = false;
}

// Goes on a container (the side column, the grid, the mode cards) where several pieces have to
// arrive together, since children move with their parent.
void SlideIn(SceneObject& o, game::SlideType from)
{
    auto& slide = o.AddComponent<game::UI_SlideIn>();
    slide.slideType = from;
    slide.smooth = 0.35f;
}

// The type is assigned after the component has been added, so its constructor cannot depend on it.
void Attention(SceneObject& o, game::ActionType type) { o.AddComponent<game::ActionManager>().actionType = type; }

// A centred card on a dimmed screen.
SceneObject& Card(SceneObject& screen, Vec2 size, const std::string& title)
{
    // The title is 40 units narrower than the card, 20 on each side: the 640-unit settings card
    // gets a 600-unit title.
    SceneObject& card = UiKit::Panel(screen, "Card", UiKit::Centre, {0, 0}, size, kCard);
    UiKit::Label(card, "Title", title, UiKit::Top, {0, 24}, {size.x - 40, 56}, 38.0f, {1, 1, 1, 1}, true);
    return card;
}

// One stat of the showroom: caption, empty track and its fill bar.
engine::Image& StatBar(SceneObject& card, const std::string& name, const std::string& caption, float y, Vec4 color)
{
    // y is the row's top, measured down from the card's top. The track starts 7 lower so that both
    // share a middle line: for y = 20 the caption spans 20 to 54 and the track 27 to 47, both
    // centred on 37.
    UiKit::Label(card, name + "Caption", caption, UiKit::TopLeft, {24, y}, {110, 34}, 22.0f, kMuted, true).HorizontalAlign =
        engine::HorizontalAlignment::Left;
    SceneObject& track = UiKit::Panel(card, name + "Track", UiKit::TopLeft, {136, y + 7}, {190, 20}, UiKit::Rgb(0x0b1118, 0.9f));
    PassThrough(track);
    // A child of the track with the same size, so a fill amount of 1 covers the track exactly. The
    // bar starts empty, and the returned image is what the menu keeps to set the amount.
    SceneObject& fill = UiKit::Panel(track, name, UiKit::TopLeft, {0, 0}, {190, 20}, color);
    PassThrough(fill);
    auto& image = *fill.GetComponent<engine::Image>();
    image.FillMethod = engine::ImageFillMethod::Horizontal;
    image.SetFillAmount(0.0f);
    return image;
}

// Colour helpers for the painted world pictures.
struct Painter {
    // The painter borrows the pixel buffer. Px must already hold W * H * 4 bytes, because Put
    // checks x and y against W and H but not against the buffer. The field order matters to the
    // brace initialisation in WorldPicture.
    int W, H;
    std::vector<uint8_t>& Px;
    void Put(int x, int y, Vec4 c)
    {
        // Pixels outside the picture are dropped, so shapes may hang over an edge: the first house
        // of the skyline starts at x = -4.
        if (x < 0 || y < 0 || x >= W || y >= H)
            return;
        // Rows lie one after another with four bytes to a pixel: in a picture 192 wide, x = 2, y =
        // 1 starts at byte (192 + 2) * 4 = 776. Each channel is clamped before the cast, since a
        // float outside the byte's range has no defined result, and the added 0.5 rounds to
        // nearest, so 0.5 becomes 128.
        uint8_t* p = &Px[static_cast<size_t>((y * W + x) * 4)];
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    // x1 and y1 are exclusive, and a rectangle with x1 <= x0 or y1 <= y0 draws nothing. Pixels are
    // overwritten, not blended, so whatever is painted later wins.
    void Rect(int x0, int y0, int x1, int y1, Vec4 c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }
};

} // namespace

// The builder is a local object that is gone when this returns; what stays is the scene's objects
// and the menu component's pointers to them. A new panel belongs at the point in this list that
// matches its depth: the loading panel follows the coin bar and the notices so that it covers
// both.
void MainMenuScene::Build(engine::Runtime& rt)
{
    MainMenuScene scene(rt);
    scene.AddStage();
    scene.AddMainPanel();
    scene.AddSettingsPanel();
    scene.AddShowroom();
    scene.AddModePanel();
    scene.AddLevelPanels();
    // Drawn over every panel, so the balance stays readable while buying.
    scene.AddCoinBar();
    scene.AddNotices();
    scene.AddLoadingPanel();
    scene.AddPopUp();
}

// Has to run before any Add step, as they write through menu_ and create their panels under
// canvas_. The 10 is the canvas's sort order; the pop-up's canvas uses 30 to lie above it.
MainMenuScene::MainMenuScene(engine::Runtime& rt) : rt_(rt)
{
    canvas_ = &UiKit::Canvas(rt, "MenuCanvas", 10);
    menu_ = &canvas_->AddComponent<game::MainMenu>();
    menu_->MoreGamesUrl = MenuLinks::MoreGamesUrl;
    menu_->PrivacyPolicyUrl = MenuLinks::PrivacyPolicyUrl;
}

// The showroom floor under soft studio lights, the turning stand and the
// camera that looks at it from the front three-quarter.
void MainMenuScene::AddStage()
{
    auto& render = rt_.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    auto sky = std::make_shared<engine::Sky>();
    sky->Name = "Showroom";
    sky->TopColor = UiKit::Rgb(0x0e1a2b);
    sky->HorizonColor = UiKit::Rgb(0x3b5878);
    sky->GroundColor = UiKit::Rgb(0x1a2230);
    // The same direction as the key light's below, so the sky's sun agrees with the shadows.
    // Change the two together.
    sky->SunDirection = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));
    render.SetSkyMaterial(sky);
    render.AmbientColor = {0.5f, 0.53f, 0.6f, 1.0f};
    // The camera stands about 18 units from the stand's axis, measured along the floor, and the
    // disc reaches 8.35 further, so the disc's far edge is about 27 units away and inside this
    // distance.
    render.ShadowDistance = 40.0f;

    SceneObject& key = rt_.CreateObject("KeyLight");
    auto& keyLight = key.AddComponent<engine::Light>();
    keyLight.Type = engine::LightType::Directional;
    keyLight.Intensity = 1.05f;
    keyLight.IsCastingShadows = true;
    // Turns the object's forward axis along the light's direction. The up vector must not be
    // parallel to that direction, or the rotation is undefined, so a light pointing straight down
    // would need another one.
    key.GetTransform().LocalRotation = glm::quatLookAtLH(glm::normalize(Vec3(0.35f, -0.85f, 0.4f)), Vec3(0, 1, 0));
    // Warm lamps over the stand, as in a dealer's hall.
    const Vec3 lamps[] = {{-7.0f, 7.0f, -6.0f}, {7.0f, 7.0f, 6.0f}};
    for (int i = 0; i < 2; ++i) {
        SceneObject& lamp = rt_.CreateObject("StandLamp" + std::to_string(i + 1));
        lamp.GetTransform().LocalPosition = lamps[i];
        auto& light = lamp.AddComponent<engine::Light>();
        light.Type = engine::LightType::Point;
        light.Color = {1.0f, 0.9f, 0.75f, 1.0f};
        light.Intensity = 2.0f;
        // Each lamp hangs 11.6 units from the stand's centre and about 19 from the farthest point
        // of the disc, so both reach the whole stand.
        light.Range = 22.0f;
    }

    SceneObject& stage = rt_.CreateObject("Showroom");
    engine::MeshBuilder floor;
    floor.SetColor(UiKit::Rgb(0x2a3340));
    floor.AddPlane({80.0f, 80.0f}, 8, 8);
    ScenePieces::WithMesh(stage, "Floor", floor.Build(),
                          ScenePieces::Paint("ShowroomFloor", {1, 1, 1, 1},
                                             engine::Texture::Make("ShowroomTiles", engine::TextureKind::Checker, UiKit::Rgb(0x39424f),
                                                                   UiKit::Rgb(0x303844), 0.5f)));
    // The stand turns once every fifteen seconds; the buses ride on it.
    SceneObject& stand = stage.CreateChild("Stand");
    // Both cylinders are raised by half their height so that they rest on the floor. The grey one
    // is 0.2 high, which is also the height at which AddBusModel puts the buses; the amber one is
    // wider by 0.15 but only 0.12 high, so it shows as a rim round the foot.
    engine::MeshBuilder disc;
    disc.SetColor(UiKit::Rgb(0x56606e));
    disc.AddCylinder(8.2f, 0.2f, 48, glm::translate(engine::Mat4(1.0f), Vec3(0, 0.1f, 0)));
    disc.SetColor(UiKit::Rgb(0xf2a531));
    disc.AddCylinder(8.35f, 0.12f, 48, glm::translate(engine::Mat4(1.0f), Vec3(0, 0.06f, 0)));
    ScenePieces::WithMesh(stand, "Disc", disc.Build(), ScenePieces::Paint("StandDisc", {1, 1, 1, 1}));
    Attention(stand, game::ActionType::ROTATE360);
    // The position in Buses is the index given to BusModel::LookOf, so the order is part of the
    // contract with the menu. The four models stand on the same spot and would overlap if more
    // than one were shown.
    for (int i = 0; i < 4; ++i)
        menu_->Buses.push_back(&AddBusModel(stand, i));

    SceneObject& eye = rt_.CreateObject("ShowroomCamera");
    eye.GetTransform().LocalPosition = {-13.5f, 5.2f, 12.5f};
    // The position is set first, because LookAt aims from where the object stands at that moment.
    eye.GetTransform().LookAt({0.0f, 1.2f, 0.0f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.FieldOfViewDegrees = 38.0f;
    camera.Near = 0.3f;
    camera.Far = 200.0f;
    camera.ClearColor = UiKit::Rgb(0x142233);
}

// A bus as it stands on the stand: the play scene's model without its
// physics, hidden until the menu shows it.
SceneObject& MainMenuScene::AddBusModel(SceneObject& stand, int index)
{
    const BusLook look = BusModel::LookOf(index);
    SceneObject& bus = stand.CreateChild("Bus" + std::to_string(index + 1));
    bus.GetTransform().LocalPosition = {0.0f, 0.2f, 0.0f};
    // Parts are children of the bus, so the one SetActive at the end hides them together. The
    // child is returned for the parts that need more work, the interior and the wheels.
    auto part = [&bus](const std::string& name, std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
        return &ScenePieces::WithMesh(bus, name, std::move(mesh), std::move(material));
    };
    part("Body", BusModel::Body(look), BusModel::PaintMaterial(look));
    part("Glass", BusModel::Glass(look), BusModel::GlassMaterial());
    part("FrontLamps", BusModel::FrontLamps(look), BusModel::LampMaterial());
    part("TailLamps", BusModel::TailLamps(look), BusModel::TailLampMaterial());
    part("RouteSign", BusModel::RouteSign(look), BusModel::SignMaterial());
    // The interior's shadow is turned off while the body keeps its own. Renderer may give null,
    // hence the test.
    if (auto* interior = ScenePieces::Renderer(*part("Interior", BusModel::Interior(look), BusModel::PaintMaterial(look))))
        interior->IsCastingShadows = false;
    const auto wheel = BusModel::Wheel(look);
    const auto paint = BusModel::PaintMaterial(look);
    // Places the wheel's middle so that its outer face stands 0.04 proud of the body. With a width
    // of 2.5 and a wheel width of 0.3, x is 1.25 - 0.15 + 0.04 = 1.14, and the face is at 1.29
    // against the body's 1.25.
    const float x = look.Width * 0.5f - look.WheelWidth * 0.5f + 0.04f;
    // The front axle comes first, then the rear ones in the look's order, with the negative x side
    // before the positive. A bus with two rear axles therefore gets Wheel1 to Wheel6, all sharing
    // one mesh and one material.
    std::vector<float> axles{look.FrontAxleZ};
    axles.insert(axles.end(), look.RearAxlesZ.begin(), look.RearAxlesZ.end());
    int n = 0;
    for (float z : axles)
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* w = part("Wheel" + std::to_string(++n), wheel, paint);
            // Raised by its radius, the wheel touches the bus's own zero level, which lies on top
            // of the disc.
            w->GetTransform().LocalPosition = {side * x, look.WheelRadius, z};
        }
    bus.SetActive(false);
    return bus;
}

// Makes the screens that start hidden. The main panel calls UiKit::Fill itself and so is not
// switched off.
SceneObject& MainMenuScene::ScreenPanel(const std::string& name, Vec4 color)
{
    SceneObject& panel = UiKit::Fill(*canvas_, name, color);
    // A dimmed panel is on top of the one it dims, which stays shown: it
    // takes the taps outside its own buttons, so nothing dimmed can be
    // pressed through it. A clear one (the showroom over its 3D stand) lets
    // them through.
    if (color.a <= 0.0f)
        PassThrough(panel);
    panel.SetActive(false);
    return panel;
}

// The number that callers pass to OnBackClick tells the menu which screen is being left: 0 the
// showroom, 1 the modes, 2 any of the three level panels, 3 the settings. The first three come
// through here; the settings card has its own close button.
SceneObject& MainMenuScene::BackButton(SceneObject& panel, std::function<void()> handler)
{
    engine::Button& back = UiKit::MakeButton(panel, "BackButton", "arrow/left", "BACK", UiKit::TopLeft, {24, 20}, {76, 76}, kButton);
    Bind(back, std::move(handler));
    return back.Owner();
}

// The coin counter, over every panel of the menu but the loading panel.
void MainMenuScene::AddCoinBar()
{
    // Offsets run right and down from the anchor, so {-24, 20} means 24 in from the right edge and
    // 20 below the top.
    SceneObject& bar = UiKit::Panel(*canvas_, "CoinBar", UiKit::TopRight, {-24, 20}, {230, 64}, UiKit::Rgb(0x101820, 0.85f));
    PassThrough(bar);
    SceneObject& coin = UiKit::Panel(bar, "CoinIcon", UiKit::Left, {10, 0}, {46, 46}, kAmber, "icon/coin");
    PassThrough(coin);
    auto& cash = UiKit::Label(bar, "TotalCash", "0", UiKit::Right, {-16, 0}, {160, 56}, 34.0f, {1, 1, 1, 1}, true);
    cash.HorizontalAlign = engine::HorizontalAlignment::Right;
    menu_->TotalCash = &cash;
}

void MainMenuScene::AddMainPanel()
{
    // The handlers capture this local copy by value. Naming menu_ inside them would capture the
    // builder's this pointer instead, and the builder no longer exists by the time a button is
    // pressed.
    game::MainMenu* m = menu_;
    SceneObject& panel = UiKit::Fill(*canvas_, "MainMenuPanel");
    menu_->MainMenuPanel = &panel;

    SceneObject& title = UiKit::Panel(panel, "TitlePlate", UiKit::Top, {0, 22}, {560, 96}, UiKit::Rgb(0x101820, 0.78f));
    PassThrough(title);
    UiKit::Label(title, "Title", "BUS SIMULATOR", UiKit::Centre, {0, -8}, {540, 60}, 52.0f, kAmber, true);
    UiKit::Label(title, "Subtitle", "drive - pick up - deliver", UiKit::Bottom, {0, -6}, {540, 26}, 20.0f, kMuted);
    SlideIn(title, game::SlideType::FromTop);

    // High enough that its pulse (to 1.1 times its size) stays clear of the
    // bottom banner, 90 units tall.
    engine::Button& play = UiKit::MakeButton(panel, "PlayButton", "", "PLAY", UiKit::Bottom, {0, -102}, {300, 96}, kGreen);
    Bind(play, [m] { m->OnMainMenuPlayClick(); });
    Attention(play.Owner(), game::ActionType::SCALE);

    // The side column of small buttons, clear of the banner at the bottom.
    struct Side {
        const char* Name;
        const char* Picture;
        const char* Caption;
        float Y;
        Vec4 Color;
        std::function<void()> Handler;
    };
    // Y counts from the middle of the left edge. Rows are 120 apart and buttons 80 high, which
    // leaves 40 units between them for the captions.
    const Side sides[] = {
        {"SettingsButton", "icon/settings", "SETTINGS", -150.0f, kButton, [m] { m->OnSettingsClick(); }},
        {"RateButton", "icon/star", "RATE US", -30.0f, kBlue, [m] { m->RateUs(); }},
        {"MoreGamesButton", "icon/play", "MORE GAMES", 90.0f, kButton, [m] { m->MoreGames(); }},
        {"PrivacyButton", "icon/check", "PRIVACY", 210.0f, kButton, [m] { m->OnPrivacyClick(); }},
    };
    // Stretched over the whole panel, so the buttons' left anchor still means the screen's edge
    // while the slide moves the column as one piece.
    SceneObject& column = panel.CreateChild("SideButtons");
    column.AddComponent<engine::RectTransform>().Stretch();
    for (const Side& s : sides) {
        engine::Button& b = UiKit::MakeButton(column, s.Name, s.Picture, s.Caption, UiKit::Left, {40, s.Y}, {80, 80}, s.Color);
        Bind(b, s.Handler);
        // "MORE GAMES" wraps on a plate just wider than the button: these
        // plates get room for their caption on one line.
        if (SceneObject* plate = b.Owner().FindChild("CaptionPlate")) {
            // The plate and its text are separate rectangles: widening the plate alone would leave
            // the text wrapping at its old width. At 136 units, centred on a button that spans 40
            // to 120, the plate runs from 12 to 148 and stays on the screen.
            plate->GetComponent<engine::RectTransform>()->SizeDelta.x = 136.0f;
            plate->FindChild("Caption")->GetComponent<engine::RectTransform>()->SizeDelta.x = 136.0f;
        }
    }
    SlideIn(column, game::SlideType::FromLeft);

    Bind(UiKit::MakeButton(panel, "ExitButton", "icon/close", "EXIT", UiKit::TopLeft, {24, 20}, {76, 76}, kRed), [m] { m->OnExitClick(); });

    // The coin offer under the counter: a rewarded video for coins.
    engine::Button& offer = UiKit::MakeButton(panel, "FreeCoinsButton", "", "", UiKit::TopRight, {-24, 100}, {230, 70}, kAmber);
    Bind(offer, [m] { m->ShowRewardedAd(); });
    SceneObject& offerIcon = UiKit::Panel(offer.Owner(), "Icon", UiKit::Left, {10, 0}, {50, 50}, {1, 1, 1, 0.95f}, "icon/play");
    PassThrough(offerIcon);
    // Just a text, like the "+300" in CoinsRewardedMsg: neither sets the amount, so both have to
    // be edited when the reward changes.
    UiKit::Label(offer.Owner(), "Caption", "FREE +300", UiKit::Right, {-10, -10}, {160, 36}, 26.0f, {1, 1, 1, 1}, true);
    UiKit::Label(offer.Owner(), "Hint", "watch a video", UiKit::Right, {-10, 16}, {160, 24}, 17.0f, {1, 1, 1, 0.9f});
    Attention(offer.Owner(), game::ActionType::PUNCH);

    // The cross-promotion icon: seen only once its ad has arrived.
    SceneObject& icon = panel.CreateChild("CPIconAd");
    icon.AddComponent<engine::RectTransform>().Place(UiKit::Right, {-40, 60}, {120, 120});
    icon.AddComponent<engine::Image>();
    auto& iconButton = icon.AddComponent<engine::Button>();
    iconButton.NormalColor = {1, 1, 1, 1};
    iconButton.PressedColor = {0.8f, 0.8f, 0.8f, 1};
    auto& view = icon.AddComponent<game::CPIconAd>();
    // This click goes to the ad view rather than to the menu. The capture stores the component's
    // address.
    Bind(iconButton, [view = &view] { view->OnAdClick(); });
}

void MainMenuScene::AddSettingsPanel()
{
    game::MainMenu* m = menu_;
    // The half-clear black keeps the main menu in view beneath, and as its alpha is above 0 the
    // panel still takes the taps.
    SceneObject& panel = ScreenPanel("SettingsPanel", UiKit::Rgb(0x000000, 0.55f));
    menu_->SettingsPanel = &panel;
    SceneObject& card = Card(panel, {640, 470}, "SETTINGS");
    // The slide is on the card and not the panel, so the dimming stays still while the card comes
    // in.
    SlideIn(card, game::SlideType::FromTop);
    Bind(UiKit::MakeButton(card, "BackButton", "icon/close", "", UiKit::TopRight, {-16, 16}, {64, 64}, kRed), [m] { m->OnBackClick(3); });

    UiKit::Label(card, "ControlsCaption", "DRIVING CONTROLS", UiKit::Top, {0, 96}, {560, 32}, 22.0f, kMuted, true);
    engine::Button& arrows = UiKit::MakeButton(card, "ArrowsButton", "arrow/left", "BUTTONS", UiKit::Top, {-110, 140}, {110, 110}, kButton);
    // 0 selects the arrow buttons and 1 the wheel. The sound pair below runs the other way round,
    // with 1 for its left button, ON, and 0 for OFF.
    Bind(arrows, [m] { m->ChangeControl(0); });
    menu_->ArrowControlGlow = &UiKit::Glow(arrows.Owner(), "ArrowControlGlow", kGlow);
    engine::Button& wheel = UiKit::MakeButton(card, "SteeringButton", "steering-wheel", "WHEEL", UiKit::Top, {110, 140}, {110, 110}, kButton);
    Bind(wheel, [m] { m->ChangeControl(1); });
    menu_->SteeringControlGlow = &UiKit::Glow(wheel.Owner(), "SteeringControlGlow", kGlow);

    UiKit::Label(card, "SoundCaption", "SOUND", UiKit::Top, {0, 284}, {560, 32}, 22.0f, kMuted, true);
    engine::Button& on = UiKit::MakeButton(card, "SoundOnButton", "", "ON", UiKit::Top, {-110, 326}, {160, 70}, kGreen);
    Bind(on, [m] { m->ChangeSound(1); });
    menu_->SoundOnGlow = &UiKit::Glow(on.Owner(), "SoundOnGlow", kGlow);
    engine::Button& off = UiKit::MakeButton(card, "SoundOffButton", "", "OFF", UiKit::Top, {110, 326}, {160, 70}, kRed);
    Bind(off, [m] { m->ChangeSound(0); });
    menu_->SoundOffGlow = &UiKit::Glow(off.Owner(), "SoundOffGlow", kGlow);
}

// The showroom leaves the middle of the screen to the 3D stand behind it.
void MainMenuScene::AddShowroom()
{
    game::MainMenu* m = menu_;
    SceneObject& panel = ScreenPanel("BusSelectionPanel", {0, 0, 0, 0});
    menu_->BusSelectionPanel = &panel;
    BackButton(panel, [m] { m->OnBackClick(0); });
    SceneObject& title = UiKit::Panel(panel, "TitlePlate", UiKit::Top, {0, 22}, {480, 70}, UiKit::Rgb(0x101820, 0.78f));
    PassThrough(title);
    UiKit::Label(title, "Title", "CHOOSE YOUR BUS", UiKit::Centre, {0, 0}, {460, 60}, 36.0f, {1, 1, 1, 1}, true);

    Bind(UiKit::MakeButton(panel, "LeftArrow", "arrow/left", "", UiKit::Left, {30, 30}, {96, 96}, kButton),
         [m] { m->OnBusSelectionLeftArrowButtonClicked(); });
    Bind(UiKit::MakeButton(panel, "RightArrow", "arrow/right", "", UiKit::Right, {-30, 30}, {96, 96}, kButton),
         [m] { m->OnBusSelectionRightArrowButtonClicked(); });

    // The bars' rows are 46 apart and the last ends at 112 + 34 = 146, leaving 22 units below it.
    // The tracks end at 136 + 190 = 326, which leaves the same 24 on the right as the captions
    // have on the left.
    SceneObject& stats = UiKit::Panel(panel, "Stats", UiKit::TopLeft, {24, 120}, {350, 168}, UiKit::Rgb(0x101820, 0.82f));
    PassThrough(stats);
    menu_->BusSpeedFillBar = &StatBar(stats, "SpeedBar", "SPEED", 20.0f, kGreen);
    menu_->BusBrakeFillBar = &StatBar(stats, "BrakeBar", "BRAKES", 66.0f, kBlue);
    menu_->BusGripFillBar = &StatBar(stats, "GripBar", "GRIP", 112.0f, kAmber);
    SlideIn(stats, game::SlideType::FromLeft);

    engine::Button& play = UiKit::MakeButton(panel, "PlayButton", "", "PLAY", UiKit::BottomRight, {-40, -40}, {260, 88}, kGreen);
    Bind(play, [m] { m->OnBusSelectionPlayClick(); });
    // The play button and the lock panel share the bottom right corner. Both start hidden and both
    // are handed to the menu, which has to show at most one of them at a time.
    play.Owner().SetActive(false);
    menu_->PlayButtonOnBusSelection = &play.Owner();

    // Narrow enough that the buy button keeps clear of the bottom banner
    // (576 units wide, centred) on every screen from 4:3 to 20:9.
    SceneObject& lock = UiKit::Panel(panel, "LockPanel", UiKit::BottomRight, {-28, -40}, {300, 160}, UiKit::Rgb(0x101820, 0.88f));
    PassThrough(lock);
    PassThrough(UiKit::Panel(lock, "LockIcon", UiKit::TopLeft, {18, 16}, {56, 56}, kRed, "icon/lock"));
    UiKit::Label(lock, "LockedCaption", "LOCKED", UiKit::TopLeft, {84, 14}, {120, 30}, 22.0f, kMuted, true);
    PassThrough(UiKit::Panel(lock, "PriceCoin", UiKit::TopLeft, {84, 46}, {30, 30}, kAmber, "icon/coin"));
    auto& price = UiKit::Label(lock, "Price", "0", UiKit::TopLeft, {120, 42}, {164, 38}, 32.0f, kAmber, true);
    price.HorizontalAlign = engine::HorizontalAlignment::Left;
    menu_->BusPriceText = &price;
    // On a layout 1280 units wide this button starts at 1280 - 28 - 300 + 18 = 970, while the
    // centred banner ends at 640 + 288 = 928. A wider screen only increases the gap.
    Bind(UiKit::MakeButton(lock, "BuyButton", "", "BUY", UiKit::Bottom, {0, -14}, {264, 60}, kAmber), [m] { m->OnBuyBusButtonClicked(); });
    lock.SetActive(false);
    menu_->LockPanel = &lock;
}

void MainMenuScene::AddModePanel()
{
    game::MainMenu* m = menu_;
    SceneObject& panel = ScreenPanel("ModeSelectionPanel", kDim);
    menu_->ModeSelectionPanel = &panel;
    BackButton(panel, [m] { m->OnBackClick(1); });
    UiKit::Label(panel, "Title", "SELECT MODE", UiKit::Top, {0, 30}, {600, 60}, 44.0f, {1, 1, 1, 1}, true);

    SceneObject& modes = panel.CreateChild("Modes");
    modes.AddComponent<engine::RectTransform>().Stretch();
    SlideIn(modes, game::SlideType::FromRight);
    // One index runs through names, captions, colours, WorldPicture and OnModeSelectionClick: 0 is
    // green, 1 snow, 2 city. Reordering one of them alone would send the player to a different
    // world from the one on the card.
    const char* names[] = {"GreenMode", "SnowMode", "CityMode"};
    const char* captions[] = {"GREEN HILLS", "SNOWY PASS", "CITY STREETS"};
    const Vec4 colors[] = {kGreen, UiKit::Rgb(0x5aa7d6), UiKit::Rgb(0x7a5bd0)};
    for (int i = 0; i < 3; ++i) {
        // The cards are centred at -380, 0 and 380. At 340 wide they leave gaps of 40, and the
        // outer edges at 550 from the middle stay inside the 640 of a 1280-unit layout.
        engine::Button& mode = UiKit::MakeButton(modes, names[i], "", "", UiKit::Centre, {(i - 1) * 380.0f, 10.0f}, {340, 330}, colors[i]);
        // i is captured by value, since the loop variable is gone when the card is pressed.
        Bind(mode, [m, i] { m->OnModeSelectionClick(i); });
        SceneObject& picture = mode.Owner().CreateChild("Picture");
        picture.AddComponent<engine::RectTransform>().Place(UiKit::Top, {0, 16}, {308, 208});
        auto& image = picture.AddComponent<engine::Image>();
        image.SetTexture(WorldPicture(i));
        // The picture covers much of the card, so it has to let taps through to the button under
        // it.
        image.IsRaycastTarget = false;
        UiKit::Label(mode.Owner(), "Caption", captions[i], UiKit::Bottom, {0, -52}, {320, 46}, 32.0f, {1, 1, 1, 1}, true);
        UiKit::Label(mode.Owner(), "Levels", "15 LEVELS", UiKit::Bottom, {0, -18}, {320, 30}, 20.0f, {1, 1, 1, 0.85f});
    }
}

void MainMenuScene::AddLevelPanels()
{
    game::MainMenu* m = menu_;
    const char* panels[] = {"GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"};
    const char* titles[] = {"GREEN HILLS", "SNOWY PASS", "CITY STREETS"};
    // These tables point at the menu's own fields, so one loop can fill the three sets. Their
    // order has to match panels, titles and the mode tests below.
    std::vector<SceneObject*>* buttons[] = {&menu_->GreenLevelButton, &menu_->SnowLevelButton, &menu_->CityLevelButton};
    std::vector<SceneObject*>* glows[] = {&menu_->GreenLevelButtonGlow, &menu_->SnowLevelButtonGlow, &menu_->CityLevelButtonGlow};
    SceneObject** fields[] = {&menu_->GreenLevelsPanel, &menu_->SnowLevelsPanel, &menu_->CityLevelsPanel};
    for (int mode = 0; mode < 3; ++mode) {
        SceneObject& panel = ScreenPanel(panels[mode], kDim);
        *fields[mode] = &panel;
        BackButton(panel, [m] { m->OnBackClick(2); });
        UiKit::Label(panel, "Title", std::string(titles[mode]) + " - SELECT LEVEL", UiKit::Top, {0, 30}, {760, 60}, 40.0f, {1, 1, 1, 1}, true);

        SceneObject& grid = panel.CreateChild("Grid");
        // The size is 5 columns of 132 by 3 rows of 124, so changing the number of levels or the
        // cell size means changing it too.
        grid.AddComponent<engine::RectTransform>().Place(UiKit::Centre, {0, -10}, {660, 372});
        SlideIn(grid, game::SlideType::FromBottom);
        for (int n = 1; n <= 15; ++n) {
            // Levels count from 1, cells from 0: level 8 gives col 2 and row 1, so it lands at x =
            // 2 * 132 + 8 = 272, y = 124 + 8 = 132.
            const int col = (n - 1) % 5, row = (n - 1) / 5;
            engine::Button& b = UiKit::MakeButton(grid, "Level" + std::to_string(n), "", std::to_string(n), UiKit::TopLeft,
                                                  {col * 132.0f + 8.0f, row * 124.0f + 8.0f}, {112, 108}, kButton);
            // Every level starts shut, level 1 included, until the button is made interactable
            // through the lists handed to the menu.
            b.SetInteractable(false);
            if (mode == 0)
                Bind(b, [m, n] { m->OnGreenLevelButtonClick(n); });
            else if (mode == 1)
                Bind(b, [m, n] { m->OnSnowLevelButtonClick(n); });
            else
                Bind(b, [m, n] { m->OnCityLevelButtonClick(n); });
            // The glow and the button are pushed in the same pass, so level n is at index n - 1 in
            // both lists.
            glows[mode]->push_back(&UiKit::Glow(b.Owner(), "Glow", kGlow));
            // No menu field points at the padlock. Code that hides it has to find it under its
            // button, so the name "Lock" should be kept.
            SceneObject& lock = UiKit::Panel(b.Owner(), "Lock", UiKit::BottomRight, {-6, -6}, {38, 38}, UiKit::Rgb(0xe6e9ee), "icon/lock");
            PassThrough(lock);
            buttons[mode]->push_back(&b.Owner());
        }
        engine::Button& play = UiKit::MakeButton(panel, "PlayButton", "", "PLAY", UiKit::BottomRight, {-40, -40}, {240, 84}, kGreen);
        // The handler passes neither mode nor level: what gets played rests on what the menu
        // remembers from the earlier clicks.
        Bind(play, [m] { m->OnLevelSelectionPlayButtonClick(); });
    }
}

void MainMenuScene::AddNotices()
{
    // Created after the panels and the coin bar, so a notice is drawn over whichever of them is
    // open.
    menu_->NoCoinsMsg = &UiKit::Notice(*canvas_, "NoCoinsMsg", "Not enough coins for this bus yet", kRed);
    menu_->NewBusUnlockMsg = &UiKit::Notice(*canvas_, "NewBusUnlockMsg", "New bus unlocked - it is yours!", kGreen);
    menu_->NoAdAvailableMsg = &UiKit::Notice(*canvas_, "NoAdAvailableMsg", "No video right now - try again later", kAmber);
    menu_->CoinsRewardedMsg = &UiKit::Notice(*canvas_, "CoinsRewardedMsg", "+300 coins added to your balance", kGreen);
}

// Covers the menu while the play scene is prepared: a turning wheel of
// progress and the level's name is the player's only sign of life.
void MainMenuScene::AddLoadingPanel()
{
    SceneObject& panel = ScreenPanel("LoadingPanel", UiKit::Rgb(0x0d1621));
    menu_->LoadingPanel = &panel;
    UiKit::Label(panel, "Title", "LOADING LEVEL", UiKit::Centre, {0, -90}, {700, 70}, 48.0f, {1, 1, 1, 1}, true);
    SceneObject& spinner = UiKit::Panel(panel, "Spinner", UiKit::Centre, {0, 30}, {96, 96}, kAmber, "ring");
    PassThrough(spinner);
    auto& ring = *spinner.GetComponent<engine::Image>();
    ring.FillMethod = engine::ImageFillMethod::Radial360;
    // The gap left by filling 0.7 of the ring is what makes the turning visible; a closed ring
    // would seem to stand still.
    ring.SetFillAmount(0.7f);
    Attention(spinner, game::ActionType::ROTATE3602D);
    UiKit::Label(panel, "Tip", "Tip: hold the bus inside the stop until the ring fills up", UiKit::Centre, {0, 130}, {900, 36}, 22.0f, kMuted);
}

void MainMenuScene::AddPopUp()
{
    // A canvas of its own puts the pop-up above the whole menu, loading panel included, yet below
    // the ad notice's canvas, whose sort order is 100.
    SceneObject& canvas = UiKit::Canvas(rt_, "MenuPopUpCanvas", 30);
    menu_->cppopUpAd = &CrossPromotionTestScene::AddPopUp(canvas);
}

// Paints from back to front: sky, skyline or hills, road, bus, then falling snow. Row 0 is the
// top. Mode has to be 0, 1 or 2, because the colours treat anything but 0 and 1 as the city while
// the skyline is drawn for exactly 2. Each call makes a new texture, and the result is the same
// every time because the scatter comes from fixed arithmetic.
std::shared_ptr<engine::Texture> MainMenuScene::WorldPicture(int mode)
{
    const int w = 192, h = 128;
    auto t = std::make_shared<engine::Texture>();
    t->Name = mode == 0 ? "GreenWorld" : mode == 1 ? "SnowWorld" : "CityWorld";
    t->Kind = engine::TextureKind::Pixels;
    t->Width = w;
    t->Height = h;
    // Sizes the buffer before the painter writes into it: 192 * 128 * 4 = 98304 bytes.
    t->Pixels.assign(static_cast<size_t>(w * h * 4), 255);
    Painter p{w, h, t->Pixels};
    const Vec4 skyTop = mode == 0 ? UiKit::Rgb(0x4d8fd9) : mode == 1 ? UiKit::Rgb(0x9fb6cc) : UiKit::Rgb(0xf0a060);
    const Vec4 skyLow = mode == 0 ? UiKit::Rgb(0xbfe0f5) : mode == 1 ? UiKit::Rgb(0xe8eef4) : UiKit::Rgb(0xffd9a0);
    const Vec4 land = mode == 0 ? UiKit::Rgb(0x4f9a3a) : mode == 1 ? UiKit::Rgb(0xf4f7fa) : UiKit::Rgb(0x6d6f73);
    const Vec4 far = mode == 0 ? UiKit::Rgb(0x3a7a30) : mode == 1 ? UiKit::Rgb(0xc9d6e2) : UiKit::Rgb(0x3b4452);
    for (int y = 0; y < h; ++y)
        p.Rect(0, y, w, y + 1, glm::mix(skyTop, skyLow, y / float(h)));
    if (mode == 2) {
        // A skyline with lit windows.
        for (int b = 0; b < 9; ++b) {
            // Houses are 20 wide and 22 apart; the last starts at 172 and ends exactly at the
            // right edge. The remainder mixes the roof heights between rows 30 and 58: the first
            // is at 30, the second at 30 + 37 % 29 = 38.
            const int x0 = b * 22 - 4, top = 30 + ((b * 37) % 29);
            // Three shades repeat along the row. The loops below set three columns of windows in
            // each house and skip those whose sum divides by 5, which leaves some dark.
            p.Rect(x0, top, x0 + 20, 92, glm::mix(far, UiKit::Rgb(0x202833), (b % 3) * 0.3f));
            for (int wy = top + 5; wy < 86; wy += 8)
                for (int wx = x0 + 3; wx < x0 + 17; wx += 6)
                    if ((wx * 7 + wy * 3 + b) % 5 != 0)
                        p.Rect(wx, wy, wx + 3, wy + 4, UiKit::Rgb(0xffd27a));
        }
        p.Rect(0, 92, w, h, land);
    } else {
        // Two rows of hills, the far one darker.
        for (int x = 0; x < w; ++x) {
            // Smaller rows are higher up, so the ridge lies between 38 and 78. Two waves of
            // different length keep it from looking regular.
            const int farTop = 58 + static_cast<int>(14.0f * std::sin(x * 0.045f) + 6.0f * std::sin(x * 0.13f));
            const int nearTop = 80 + static_cast<int>(8.0f * std::sin(x * 0.03f + 1.5f));
            p.Rect(x, farTop, x + 1, h, far);
            // Painted after the far hill, whose column runs to the bottom, so the near hill covers
            // its foot.
            p.Rect(x, nearTop, x + 1, h, land);
            // Only the higher parts of the far ridge get a cap. It ends by row 67 at the latest,
            // and the near hills begin no higher than 72, so it cannot paint over them.
            if (mode == 1 && farTop < 62)
                p.Rect(x, farTop, x + 1, farTop + 6, UiKit::Rgb(0xffffff));
        }
        if (mode == 0)
            for (int i = 0; i < 7; ++i) {
                // Trees stand 27 apart, on rows 84 and 90 in turn. They come before the road,
                // which covers any part in its way.
                const int tx = 12 + i * 27, ty = 84 + (i % 2) * 6;
                p.Rect(tx + 3, ty, tx + 6, ty + 10, UiKit::Rgb(0x5b3a20));
                p.Rect(tx, ty - 10, tx + 9, ty + 1, UiKit::Rgb(0x2e6b26));
            }
    }
    // The road to the horizon, with its centre line.
    for (int y = 92; y < h; ++y) {
        // k goes from 0 at the horizon to almost 1 at the bottom. The road is 12 wide and centred
        // on 106 at row 92, then 100 wide and centred on 96 at row 127, which gives the
        // perspective and a slight bend.
        const float k = (y - 92) / float(h - 92);
        const int half = 6 + static_cast<int>(k * 46.0f);
        const int cx = w / 2 + static_cast<int>((1.0f - k) * 10.0f);
        p.Rect(cx - half, y, cx + half, y + 1, mode == 1 ? UiKit::Rgb(0x8a9099) : UiKit::Rgb(0x3a3d42));
        // Rows are taken in groups of five, and every second group gets the line, which makes the
        // dashes.
        if ((y / 5) % 2 == 0)
            p.Rect(cx - 1, y, cx + 1, y + 1, UiKit::Rgb(0xf2d25a));
    }
    // A bus on the road: a yellow box with windows.
    p.Rect(84, 100, 116, 118, UiKit::Rgb(0xf2b807));
    p.Rect(87, 103, 113, 109, UiKit::Rgb(0x27445f));
    // The wheels start one row inside the body and reach three rows below it.
    p.Rect(88, 117, 94, 121, UiKit::Rgb(0x111111));
    p.Rect(106, 117, 112, 121, UiKit::Rgb(0x111111));
    // The flakes' places come from remainders, so they look strewn but are fixed. Their rows end
    // at 90, just above the road, and they are painted last so that they fall in front of the
    // hills.
    if (mode == 1)
        for (int i = 0; i < 60; ++i)
            p.Rect((i * 53) % w, (i * 29) % 90, (i * 53) % w + 2, (i * 29) % 90 + 2, UiKit::Rgb(0xffffff));
    return t;
}

} // namespace scenes
