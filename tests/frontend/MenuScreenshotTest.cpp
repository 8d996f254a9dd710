// The game's own flow from launch, drawn by the real window, renderer and
// interface drawing (offscreen): the loading screen, every menu panel and
// the showroom's 3D stand, each saved as a PNG in the build folder and
// checked for what must be on it, then the panels laid out at 4:3, 16:9 and
// 20:9 with every button of the panel on top checked to fit the screen and
// keep clear of the others.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "frontend/GameWindow.h"
#include "frontend/SimulatedBannerView.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using support::Picture;
using support::Rgb;

// The menu's own colours (scenes/MainMenuScene.cpp) where nothing tints them.
constexpr Rgb kRed{0xd6, 0x45, 0x3d};
constexpr Rgb kLoadingBack{0x0d, 0x16, 0x21};

::testing::AssertionResult IsNear(Rgb c, Rgb want, float tolerance = 24.0f)
{
    if (std::abs(c.R - want.R) <= tolerance && std::abs(c.G - want.G) <= tolerance && std::abs(c.B - want.B) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c << " is not near " << want;
}

bool IsLight(Rgb c) { return c.Min() > 200.0f; }
// A grey lighter than the dark plates, as a locked level's lock is drawn.
bool IsPaleGrey(Rgb c) { return c.Min() > 110.0f && c.Max() - c.Min() < 40.0f; }
bool IsAmberish(Rgb c) { return c.R > 180.0f && c.G > 110.0f && c.G < 200.0f && c.B < 90.0f; }
// The first bus's yellow paint and the coach's blue, under the showroom's lights.
bool IsBusYellow(Rgb c) { return c.R > 140.0f && c.G > 0.68f * c.R && c.G < 0.95f * c.R && c.B < 0.45f * c.G; }
bool IsCoachBlue(Rgb c) { return c.B > 90.0f && c.B > 1.8f * c.R && c.B > 1.3f * c.G; }

// A point of a rectangle given in fractions of its size.
Vec2 At(const Rect& r, float fx, float fy) { return {r.X + r.Width * fx, r.Y + r.Height * fy}; }

Rect Union(const Rect& a, const Rect& b)
{
    const Vec2 lo = glm::min(a.Min(), b.Min());
    const Vec2 hi = glm::max(a.Max(), b.Max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Overlap of more than a pixel each way: touching edges do not count.
bool Overlap(const Rect& a, const Rect& b)
{
    const float w = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
    const float h = std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
    return w > 1.0f && h > 1.0f;
}

std::string Show(const Rect& r)
{
    return "(" + std::to_string(int(r.X)) + ", " + std::to_string(int(r.Y)) + ", " + std::to_string(int(r.Width)) + " x " +
           std::to_string(int(r.Height)) + ")";
}

// One run of the game as bus-sim's window run has it, at a window size: the
// headless services on a clock that follows real time, the simulated
// network's banners drawn over every scene, the scenario driver to press
// buttons by path. Frames are not drawn (the software rasteriser would make
// waiting slow); a shot draws the state once.
class MenuRun {
public:
    MenuRun(int width, int height, const std::string& tag) : width_(width), height_(height), tag_(tag)
    {
        const auto o = frontend::WindowOptions::Offscreen(width, height);
        window_ = std::make_unique<frontend::GameWindow>(o);
        std::string error;
        isOpen_ = window_->Open(&error);
        EXPECT_TRUE(isOpen_) << error;
        if (!isOpen_)
            return;
        window_->Attach(rt_);
        rt_.SetDrawHook(nullptr);

        const std::string store = std::string(BUS_TEST_OUTPUT_DIR) + "/menu-store-" + tag;
        std::filesystem::remove_all(store);
        services_ = app::GameServices::Headless(store, rt_.Log());
        services_->ProvideTo(rt_);
        services_->FollowRealTime(rt_);
        app::SceneCatalog::RegisterAll(rt_);
        if (auto* network = dynamic_cast<platform::SimulatedAdNetwork*>(&services_->AdNetwork()))
            banners_ = &frontend::SimulatedBannerView::Build(rt_, *network);
        driver_ = std::make_unique<app::ScenarioDriver>(rt_);
    }

    ~MenuRun()
    {
        if (banners_)
            banners_->Network = nullptr;
        driver_.reset();
        if (services_)
            services_->WithdrawFrom(rt_);
        if (window_)
            window_->Detach(rt_);
        services_.reset();
        window_.reset();
    }

    bool IsOpen() const { return isOpen_; }

    ::testing::AssertionResult Run(const std::string& step)
    {
        std::string error;
        if (driver_->RunLine(step, error))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << step << ": " << error;
    }

    // Game time for the panels' slides and the stand's turn to settle.
    void Settle(double seconds = 1.0) { driver_->AdvanceGame(seconds); }

    // Drawn, saved and read back from the file, so what is checked is what was written.
    Picture Shot(const std::string& name)
    {
        window_->RenderOnce(rt_);
        const std::string file = std::string(BUS_TEST_OUTPUT_DIR) + "/menu_" + name + (tag_.empty() ? "" : "_" + tag_) + ".png";
        EXPECT_TRUE(window_->SaveScreenshot(file)) << file;
        std::string error;
        Picture p = Picture::Load(file, &error);
        EXPECT_FALSE(p.IsEmpty()) << error;
        EXPECT_EQ(p.W, width_);
        EXPECT_EQ(p.H, height_);
        return p;
    }

    SceneObject* Find(const std::string& path) const { return rt_.FindByPath(path); }

    // A finger down and up at a point of the screen, as a player taps.
    void Tap(float x, float y)
    {
        engine::UiInput input(rt_);
        input.PointerDown(1, {x, y});
        input.PointerUp(1, {x, y});
        rt_.Frame(1.0 / 60.0);
    }

    // The colour an opaque element at `path` is to be drawn in: its own,
    // times its button's tint of the moment where it is a button.
    Rgb Drawn(const std::string& path) const
    {
        const SceneObject* o = Find(path);
        const auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        EXPECT_NE(image, nullptr) << path;
        if (!image)
            return {};
        engine::Vec4 c = image->Color;
        if (const auto* button = o->GetComponent<engine::Button>())
            c *= button->CurrentColor();
        return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
    }

    Rect RectOf(const std::string& path) const
    {
        const SceneObject* o = Find(path);
        const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->ScreenRect() : Rect{};
    }

    // Every button under `panel` a player can press now, with its place on
    // the screen: its face and the caption plate under an icon button.
    std::vector<std::pair<std::string, Rect>> Pressable(const std::string& panel) const
    {
        std::vector<std::pair<std::string, Rect>> out;
        if (SceneObject* root = Find(panel))
            Collect(*root, panel, out);
        return out;
    }

    // The banners drawn now, which cover whatever lies under them.
    std::vector<Rect> Banners() const
    {
        std::vector<Rect> out;
        if (SceneObject* canvas = Find("BannerCanvas"))
            for (SceneObject* card : canvas->Children())
                if (card->IsActiveInHierarchy())
                    out.push_back(card->GetComponent<engine::RectTransform>()->ScreenRect());
        return out;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    static void Collect(SceneObject& o, const std::string& path, std::vector<std::pair<std::string, Rect>>& out)
    {
        if (!o.IsActiveInHierarchy())
            return;
        const auto* button = o.GetComponent<engine::Button>();
        const auto* rect = o.GetComponent<engine::RectTransform>();
        if (button && rect && button->CanBePressed()) {
            Rect place = rect->ScreenRect();
            if (SceneObject* plate = o.FindChild("CaptionPlate"); plate && plate->IsActiveInHierarchy())
                place = Union(place, plate->GetComponent<engine::RectTransform>()->ScreenRect());
            out.emplace_back(path, place);
        }
        for (SceneObject* child : o.Children())
            Collect(*child, path + "/" + child->Name, out);
    }

    engine::Runtime rt_;
    int width_;
    int height_;
    std::string tag_;
    bool isOpen_ = false;
    std::unique_ptr<frontend::GameWindow> window_;
    std::unique_ptr<app::GameServices> services_;
    frontend::SimulatedBannerView* banners_ = nullptr;
    std::unique_ptr<app::ScenarioDriver> driver_;
};

constexpr const char* kMain = "MenuCanvas/MainMenuPanel";
constexpr const char* kSettings = "MenuCanvas/SettingsPanel";
constexpr const char* kShowroom = "MenuCanvas/BusSelectionPanel";
constexpr const char* kModes = "MenuCanvas/ModeSelectionPanel";
constexpr const char* kGreenLevels = "MenuCanvas/GreenLevelsPanel";

// From launch through the loading screen, the main panel, settings, the
// showroom, the mode panel and the green levels, as a player goes.
TEST(MenuScreenshotTest, LoadingScreenAndEveryMenuPanelShowWhatMustBeOnThem)
{
    MenuRun run(1280, 720, "");
    ASSERT_TRUE(run.IsOpen());

    ASSERT_TRUE(run.Run("launch"));
    ASSERT_TRUE(run.Run("expect visible LoadingCanvas/LoadingPanel"));
    const Picture loading = run.Shot("loading");
    EXPECT_TRUE(IsNear(loading.Mean({40.0f, 360.0f}, 4), kLoadingBack, 12.0f)) << "the splash's own dark blue";
    const Rect spinner = run.RectOf("LoadingCanvas/LoadingPanel/Spinner");
    EXPECT_GT(loading.Count(spinner, IsAmberish), static_cast<int>(spinner.Width * spinner.Height * 0.1f)) << "the amber ring";
    const Rect title = run.RectOf("LoadingCanvas/LoadingPanel/Title");
    EXPECT_GT(loading.Count(title, IsAmberish), 300) << "the game's name";

    ASSERT_TRUE(run.Run("wait-until scene MainMenu timeout 15"));
    run.Settle();
    const Picture main = run.Shot("main");
    const Rect play = run.RectOf(std::string(kMain) + "/PlayButton");
    EXPECT_TRUE(IsNear(main.Mean(At(play, 0.12f, 0.5f), 3), run.Drawn(std::string(kMain) + "/PlayButton"))) << "the play button";
    EXPECT_GT(main.Count(play, IsLight), 200) << "its caption";
    const Rect offer = run.RectOf(std::string(kMain) + "/FreeCoinsButton");
    EXPECT_TRUE(IsNear(main.Mean(At(offer, 0.06f, 0.85f), 2), run.Drawn(std::string(kMain) + "/FreeCoinsButton"))) << "the coin offer";
    // The coin counter: its coin and the balance a new player starts with.
    ASSERT_TRUE(run.Run("expect text MenuCanvas/CoinBar/TotalCash 100"));
    EXPECT_GT(main.Count(run.RectOf("MenuCanvas/CoinBar/CoinIcon"), IsAmberish), 300) << "the coin";
    EXPECT_GT(main.Count(run.RectOf("MenuCanvas/CoinBar/TotalCash"), IsLight), 60) << "the balance's figures";
    for (const char* side : {"SettingsButton", "RateButton", "MoreGamesButton", "PrivacyButton"}) {
        const Rect r = run.RectOf(std::string(kMain) + "/SideButtons/" + side);
        EXPECT_GT(main.Count(r, IsLight), 150) << side << ": its light icon";
    }

    ASSERT_TRUE(run.Run(std::string("click ") + kMain + "/SideButtons/SettingsButton"));
    run.Settle();
    const Picture settings = run.Shot("settings");
    const std::string card = std::string(kSettings) + "/Card";
    EXPECT_TRUE(IsNear(settings.Mean(At(run.RectOf(card), 0.04f, 0.5f), 3), {0x1f, 0x2a, 0x38}, 14.0f)) << "the card";
    // Inside the glow's ring, left of the caption.
    EXPECT_TRUE(IsNear(settings.Mean(At(run.RectOf(card + "/SoundOnButton"), 0.25f, 0.5f), 2), run.Drawn(card + "/SoundOnButton")));
    EXPECT_TRUE(IsNear(settings.Mean(At(run.RectOf(card + "/SoundOffButton"), 0.12f, 0.5f), 2), run.Drawn(card + "/SoundOffButton")));
    // The glows mark the choices in force (buttons and sound on), not the others.
    auto glowAround = [&](const std::string& button) {
        const Rect r = run.RectOf(card + "/" + button);
        const Rect ring{r.X - 8.0f, r.Y - 8.0f, r.Width + 16.0f, 12.0f};
        return settings.Count(ring, [](Rgb c) { return c.R > 200.0f && c.G > 170.0f && c.B < 120.0f; });
    };
    EXPECT_GT(glowAround("ArrowsButton"), 100);
    EXPECT_GT(glowAround("SoundOnButton"), 100);
    EXPECT_LT(glowAround("SteeringButton"), 10);
    EXPECT_LT(glowAround("SoundOffButton"), 10);
    // The dimmed main panel under the card takes no taps: rate us, beside the
    // card, opens nothing while settings are up.
    const Rect rate = run.RectOf(std::string(kMain) + "/SideButtons/RateButton");
    run.Tap(rate.X + rate.Width * 0.5f, rate.Y + rate.Height * 0.5f);
    ASSERT_TRUE(run.Run("expect url market://details?id=com.plix.zendrova.bus.simulator absent"));
    ASSERT_TRUE(run.Run(std::string("expect visible ") + kSettings));
    ASSERT_TRUE(run.Run(std::string("click ") + card + "/BackButton"));

    ASSERT_TRUE(run.Run(std::string("click ") + kMain + "/PlayButton"));
    run.Settle();
    const Picture showroom = run.Shot("showroom");
    EXPECT_TRUE(IsNear(showroom.Mean(At(run.RectOf(std::string(kShowroom) + "/PlayButton"), 0.12f, 0.5f), 3),
                       run.Drawn(std::string(kShowroom) + "/PlayButton")));
    EXPECT_GT(showroom.Count(run.RectOf(std::string(kShowroom) + "/LeftArrow"), IsLight), 300) << "the arrow";
    const Rgb speedFill = run.Drawn(std::string(kShowroom) + "/Stats/SpeedBarTrack/SpeedBar");
    EXPECT_GT(showroom.Count(run.RectOf(std::string(kShowroom) + "/Stats/SpeedBarTrack/SpeedBar"), [&](Rgb c) { return IsNear(c, speedFill, 20.0f); }), 200)
        << "the speed bar's fill";
    // The middle of the screen is the 3D stand with the yellow first bus on it.
    const Rect stage{320.0f, 160.0f, 640.0f, 400.0f};
    const int yellow = showroom.Count(stage, IsBusYellow);
    EXPECT_GT(yellow, 8000) << "the first bus's paint";

    ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/RightArrow"));
    run.Settle();
    const Picture coach = run.Shot("showroom_coach");
    const int blue = coach.Count(stage, IsCoachBlue);
    EXPECT_GT(blue, 8000) << "the coach's paint";
    EXPECT_LT(coach.Count(stage, IsBusYellow), blue / 10);
    EXPECT_GT(coach.Count(run.RectOf(std::string(kShowroom) + "/LockPanel/LockIcon"), [](Rgb c) { return IsNear(c, kRed, 20.0f); }), 300)
        << "the coach is locked";
    ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/LeftArrow"));

    ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/PlayButton"));
    run.Settle();
    const Picture modes = run.Shot("modes");
    const struct {
        const char* Name;
        Rgb Sky;   // the top of its painted picture
    } worlds[] = {{"GreenMode", {0x4d, 0x8f, 0xd9}}, {"SnowMode", {0x9f, 0xb6, 0xcc}}, {"CityMode", {0xf0, 0xa0, 0x60}}};
    for (const auto& w : worlds) {
        const std::string path = std::string(kModes) + "/Modes/" + w.Name;
        EXPECT_TRUE(IsNear(modes.Mean(At(run.RectOf(path), 0.025f, 0.4f), 2), run.Drawn(path))) << w.Name;
        EXPECT_TRUE(IsNear(modes.Mean(At(run.RectOf(path + "/Picture"), 0.5f, 0.05f), 2), w.Sky, 30.0f)) << w.Name << "'s picture";
    }

    ASSERT_TRUE(run.Run(std::string("click ") + kModes + "/Modes/GreenMode"));
    run.Settle();
    const Picture levels = run.Shot("levels_green");
    const std::string grid = std::string(kGreenLevels) + "/Grid/";
    const Rect first = run.RectOf(grid + "Level1");
    const Rect firstLock = run.RectOf(grid + "Level1/Lock");
    EXPECT_GT(levels.Count(first, IsLight), 100) << "the first level's number";
    EXPECT_LT(levels.Count(firstLock, IsPaleGrey), firstLock.Width * firstLock.Height * 0.05f) << "the open first level has no lock";
    for (const char* locked : {"Level2", "Level15"}) {
        const Rect lock = run.RectOf(grid + locked + "/Lock");
        EXPECT_GT(levels.Count(lock, IsPaleGrey), static_cast<int>(lock.Width * lock.Height * 0.2f)) << locked << "'s lock";
    }
    EXPECT_TRUE(IsNear(levels.Mean(At(run.RectOf(std::string(kGreenLevels) + "/PlayButton"), 0.12f, 0.5f), 3),
                       run.Drawn(std::string(kGreenLevels) + "/PlayButton")));
}

// Every panel reads well from 4:3 to 20:9: after a frame at that size each
// button a player can press on the panel on top lies wholly on the screen,
// clear of the others, of the coin counter drawn over every panel and of
// the banners drawn over the game.
TEST(MenuScreenshotTest, EveryButtonOfEachPanelFitsTheScreenAndKeepsClearAtEveryAspect)
{
    const struct {
        int Width, Height;
        const char* Tag;
    } aspects[] = {{1024, 768, "4x3"}, {1280, 720, "16x9"}, {1600, 720, "20x9"}};
    for (const auto& a : aspects) {
        SCOPED_TRACE(a.Tag);
        MenuRun run(a.Width, a.Height, a.Tag);
        ASSERT_TRUE(run.IsOpen());
        ASSERT_TRUE(run.Run("launch"));
        ASSERT_TRUE(run.Run("wait-until scene MainMenu timeout 15"));
        // The banner comes after a second on the loading screen; it is up by now.
        ASSERT_TRUE(run.Run("expect banner bus-sim-banner-bottom shown"));

        auto checkPanel = [&](const std::string& panel, const std::string& shot) {
            SCOPED_TRACE(panel);
            run.Settle();
            run.Shot(shot);
            const auto buttons = run.Pressable(panel);
            EXPECT_GE(buttons.size(), 3u);
            std::vector<Rect> covers = run.Banners();
            EXPECT_FALSE(covers.empty()) << "the bottom banner";
            covers.push_back(run.RectOf("MenuCanvas/CoinBar"));
            for (size_t i = 0; i < buttons.size(); ++i) {
                const auto& [name, r] = buttons[i];
                EXPECT_TRUE(r.X >= 0.0f && r.Y >= 0.0f && r.X + r.Width <= run.Width() && r.Y + r.Height <= run.Height())
                    << name << " at " << Show(r) << " is not wholly on the " << run.Width() << " x " << run.Height() << " screen";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(r, buttons[j].second)) << name << " at " << Show(r) << " overlaps " << buttons[j].first << " at " << Show(buttons[j].second);
                for (const Rect& c : covers)
                    EXPECT_FALSE(Overlap(r, c)) << name << " at " << Show(r) << " lies under " << Show(c);
            }
        };
        checkPanel(kMain, "main");
        ASSERT_TRUE(run.Run(std::string("click ") + kMain + "/PlayButton"));
        checkPanel(kShowroom, "showroom");
        ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/RightArrow"));
        checkPanel(kShowroom, "showroom_locked");
        ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/LeftArrow"));
        ASSERT_TRUE(run.Run(std::string("click ") + kShowroom + "/PlayButton"));
        checkPanel(kModes, "modes");
        ASSERT_TRUE(run.Run(std::string("click ") + kModes + "/Modes/GreenMode"));
        checkPanel(kGreenLevels, "levels_green");
    }
}

} // namespace
