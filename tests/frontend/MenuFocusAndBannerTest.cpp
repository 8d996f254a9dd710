// The keyboard's focus on the menus, through the window's input router as
// key events arrive, and the simulated network's banners as the front end
// lays them out and draws them.
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/DrivingAxes.h"
#include "frontend/GameWindow.h"
#include "frontend/InputRouter.h"
#include "frontend/SimulatedBannerView.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/support/Picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

SDL_Event Key(SDL_Keycode key, bool down = true)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

// A menu canvas at the reference size. The main panel's buttons, with the
// back button in its corner:
//
//   Back
//          A (200, 200)    B (500, 200)    Locked (800, 200, not interactable)
//          C (200, 450)    PlayButton (500, 450)
//
// Each click is recorded by name, so a test reads which button a key pressed.
class MenuFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = &Canvas("MenuCanvas");
        main = &Panel(*menu, "MainMenuPanel");
        Button(*main, "BackButton", {20, 20});
        Button(*main, "A", {200, 200});
        Button(*main, "B", {500, 200});
        Button(*main, "Locked", {800, 200}).SetInteractable(false);
        Button(*main, "C", {200, 450});
        Button(*main, "PlayButton", {500, 450});
        router.SetWindowSize(1280, 720, 1280, 720);
    }

    SceneObject& Canvas(const std::string& name)
    {
        SceneObject& o = rt.CreateObject(name);
        o.AddComponent<engine::Canvas>();
        o.AddComponent<engine::RectTransform>().Stretch();
        return o;
    }
    static SceneObject& Panel(SceneObject& canvas, const std::string& name)
    {
        SceneObject& o = canvas.CreateChild(name);
        o.AddComponent<engine::RectTransform>().Stretch();
        return o;
    }
    engine::Button& Button(SceneObject& parent, const std::string& name, Vec2 topLeft)
    {
        SceneObject& o = parent.CreateChild(name);
        o.AddComponent<engine::RectTransform>().Place({0, 0}, topLeft, {100, 100});
        o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<engine::Button>();
        b.AddOnClick([this, name] { clicks.push_back(name); });
        return b;
    }

    // The keys, then Enter: the name of the button the focus ended on.
    std::string FocusAfter(std::initializer_list<SDL_Keycode> keys)
    {
        for (SDL_Keycode k : keys) {
            router.HandleEvent(Key(k));
            router.HandleEvent(Key(k, false));
        }
        clicks.clear();
        router.HandleEvent(Key(SDLK_RETURN));
        return clicks.size() == 1 ? clicks[0] : "(" + std::to_string(clicks.size()) + " clicks)";
    }

    engine::Runtime rt;
    frontend::InputRouter router{rt};
    SceneObject* menu = nullptr;
    SceneObject* main = nullptr;
    std::vector<std::string> clicks;
};

// The first arrow shows the focus on the panel's play button; after that
// the arrows go to the nearest button that way, straight ahead before off
// to the side, and skip a button that cannot be pressed (a locked level).
TEST_F(MenuFocusTest, ArrowsMoveAmongThePressableButtonsAndEnterPressesTheFocusedOne)
{
    EXPECT_EQ(FocusAfter({}), "(0 clicks)") << "Enter with nothing focused presses nothing";
    EXPECT_EQ(FocusAfter({SDLK_DOWN}), "PlayButton");
    EXPECT_NE(rt.FindByPath("MenuCanvas/MainMenuPanel/PlayButton/MenuFocusFrame"), nullptr) << "the focus is drawn on it";
    EXPECT_EQ(FocusAfter({SDLK_LEFT}), "C");
    EXPECT_EQ(FocusAfter({SDLK_UP}), "A");
    EXPECT_EQ(FocusAfter({SDLK_RIGHT}), "B");
    EXPECT_EQ(FocusAfter({SDLK_RIGHT}), "B") << "the locked button is passed over; nothing else lies that way";
    EXPECT_EQ(FocusAfter({SDLK_DOWN}), "PlayButton");
    EXPECT_EQ(FocusAfter({SDLK_DOWN}), "PlayButton") << "the bottom row has nothing under it";
    EXPECT_EQ(FocusAfter({SDLK_LEFT, SDLK_UP, SDLK_UP}), "BackButton") << "up and off to the side when nothing is straight up";
    clicks.clear();
    router.HandleEvent(Key(SDLK_KP_ENTER));
    EXPECT_EQ(clicks, std::vector<std::string>{"BackButton"}) << "the keypad's Enter presses as well";
}

// Esc presses the back button of the panel on top: a panel opened over the
// main one, then the pop-up's close control over both; the focus follows
// the panel on top.
TEST_F(MenuFocusTest, EscPressesTheBackButtonOfThePanelOnTop)
{
    router.HandleEvent(Key(SDLK_ESCAPE));
    EXPECT_EQ(clicks, std::vector<std::string>{"BackButton"});

    SceneObject& settings = Panel(*menu, "SettingsPanel");
    Button(settings, "Sound", {600, 300});
    engine::Button& settingsBack = Button(settings, "BackButton", {900, 100});
    settingsBack.AddOnClick([&settings] { settings.SetActive(false); });
    EXPECT_EQ(FocusAfter({SDLK_RIGHT}), "Sound") << "no play button here: the first button";
    EXPECT_EQ(FocusAfter({SDLK_LEFT}), "Sound") << "the main panel's buttons under it are out of reach";

    SceneObject& popUpCanvas = Canvas("MenuPopUpCanvas");
    SceneObject& popUp = Panel(popUpCanvas, "CPPopUpAd");
    Button(popUp, "CloseIcon", {1100, 40});
    clicks.clear();
    router.HandleEvent(Key(SDLK_ESCAPE));
    EXPECT_EQ(clicks, std::vector<std::string>{"CloseIcon"}) << "the pop-up before the menu";

    popUp.SetActive(false);
    clicks.clear();
    router.HandleEvent(Key(SDLK_ESCAPE));
    EXPECT_EQ(clicks, std::vector<std::string>{"BackButton"});
    EXPECT_FALSE(settings.IsActiveSelf()) << "the settings panel's own back button closed it";
    EXPECT_EQ(FocusAfter({SDLK_DOWN}), "PlayButton") << "back on the main panel";
}

// Outside the menus the keys do what they did: on a screen with no menu
// canvas, a hidden one or one with nothing to press (the loading screen),
// Esc reaches its bound action and the up arrow drives.
TEST_F(MenuFocusTest, NothingIsTakenOutsideTheMenus)
{
    int escapes = 0;
    router.Bindings().BindKeyAction("Escape", [&] { ++escapes; });
    router.Bindings().UseDefaultDrivingKeys();
    frontend::DrivingAxes axes;
    router.SetDrivingSink([&](engine::Runtime&, const frontend::DrivingAxes& a) { axes = a; });

    auto checkKeysPassThrough = [&](const char* screen) {
        SCOPED_TRACE(screen);
        clicks.clear();
        escapes = 0;
        router.HandleEvent(Key(SDLK_ESCAPE));
        router.HandleEvent(Key(SDLK_ESCAPE, false));
        EXPECT_EQ(escapes, 1);
        router.HandleEvent(Key(SDLK_UP));
        router.Update(0.5);
        EXPECT_GT(axes.Gas, 0.0f) << "the arrow drives";
        router.HandleEvent(Key(SDLK_UP, false));
        router.HandleEvent(Key(SDLK_RETURN));
        EXPECT_TRUE(clicks.empty());
    };
    menu->SetActive(false);
    checkKeysPassThrough("menu canvas hidden");
    rt.Destroy(*menu);
    rt.Frame(1.0 / 60.0);
    ASSERT_EQ(rt.FindByPath("MenuCanvas"), nullptr);
    checkKeysPassThrough("no menu canvas");
    SceneObject& loading = Canvas("MenuCanvas");
    Panel(loading, "LoadingPanel").AddComponent<engine::Image>();
    checkKeysPassThrough("a menu canvas with nothing to press");
}

// The simulated network with no delays, on its own worker: WaitIdle makes
// each load land before the next line.
class SimulatedBannerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.LoadDelaySeconds = 0.0;
        network = std::make_unique<platform::SimulatedAdNetwork>(settings);
        view = &frontend::SimulatedBannerView::Build(rt, *network);
    }
    void TearDown() override { view->Network = nullptr; }

    std::shared_ptr<platform::BannerView> Banner(const std::string& unit, platform::AdSize size, platform::AdPosition position)
    {
        auto banner = network->CreateBannerView(unit, size, position);
        banner->LoadAd(platform::AdRequest::Builder().Build());
        return banner;
    }
    void Frame()
    {
        network->WaitIdle();
        rt.Frame(1.0 / 60.0);
    }
    Rect CardRect(int n) const
    {
        const SceneObject* card = rt.FindByPath("BannerCanvas/Banner" + std::to_string(n));
        return card ? card->GetComponent<engine::RectTransform>()->ScreenRect() : Rect{};
    }

    engine::Runtime rt;
    platform::SimulatedAdNetwork::Settings settings;
    std::unique_ptr<platform::SimulatedAdNetwork> network;
    frontend::SimulatedBannerView* view = nullptr;
};

// Each banner at its place and size: dp turned into the canvas' units, then
// pixels, on a 20:9 screen whose canvas is wider than its reference.
TEST_F(SimulatedBannerViewTest, AFilledVisibleBannerTakesItsPlaceAndSize)
{
    rt.Screen().Width = 2400;
    rt.Screen().Height = 1080;   // the canvas scale is 1.5
    const float k = frontend::SimulatedBannerView::UnitsPerDp * 1.5f;
    const struct {
        platform::AdSize Size;
        platform::AdPosition Position;
        Rect Want;
    } cases[] = {
        {platform::AdSize::Banner, platform::AdPosition::Bottom, {1200 - 160 * k, 1080 - 50 * k, 320 * k, 50 * k}},
        {platform::AdSize::MediumRectangle, platform::AdPosition::TopLeft, {0, 0, 300 * k, 250 * k}},
        {platform::AdSize::LargeBanner, platform::AdPosition::BottomRight, {2400 - 320 * k, 1080 - 100 * k, 320 * k, 100 * k}},
        {{platform::AdSize::FullWidth, 32, true}, platform::AdPosition::Top, {0, 0, 2400, 32 * k}},
        {platform::AdSize::Banner, platform::AdPosition::Center, {1200 - 160 * k, 540 - 25 * k, 320 * k, 50 * k}},
    };
    std::vector<std::shared_ptr<platform::BannerView>> banners;
    for (const auto& c : cases)
        banners.push_back(Banner("unit" + std::to_string(banners.size()), c.Size, c.Position));
    Frame();
    ASSERT_EQ(view->ShownCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Rect r = CardRect(static_cast<int>(i) + 1);
        EXPECT_NEAR(r.X, cases[i].Want.X, 0.5f);
        EXPECT_NEAR(r.Y, cases[i].Want.Y, 0.5f);
        EXPECT_NEAR(r.Width, cases[i].Want.Width, 0.5f);
        EXPECT_NEAR(r.Height, cases[i].Want.Height, 0.5f);
    }
}

TEST_F(SimulatedBannerViewTest, AHiddenDestroyedOrUnfilledBannerIsNotShown)
{
    auto bottom = Banner("bottom", platform::AdSize::Banner, platform::AdPosition::Bottom);
    Frame();
    ASSERT_EQ(view->ShownCount(), 1);
    bottom->Hide();
    Frame();
    EXPECT_EQ(view->ShownCount(), 0) << "hidden";
    bottom->Show();
    Frame();
    EXPECT_EQ(view->ShownCount(), 1) << "shown again";
    bottom->Destroy();
    Frame();
    EXPECT_EQ(view->ShownCount(), 0) << "destroyed";

    network->SetFillRate(0.0);
    auto unfilled = Banner("unfilled", platform::AdSize::Banner, platform::AdPosition::Top);
    Frame();
    EXPECT_EQ(view->ShownCount(), 0) << "no ad came";
    EXPECT_TRUE(unfilled->IsVisible()) << "visible but empty, as a real slot with no fill";
}

// Drawn by the real window over the game's interface: the card's light face
// where the banner is, the game's own colour beside it, and no card once
// hidden.
TEST_F(SimulatedBannerViewTest, TheWindowDrawsTheCardOverTheGameAndNothingOnceHidden)
{
    const auto o = frontend::WindowOptions::Offscreen(640, 360);
    frontend::GameWindow window(o);
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << error;
    window.Attach(rt);
    rt.SetDrawHook(nullptr);

    SceneObject& game = rt.CreateObject("GameCanvas");
    game.AddComponent<engine::Canvas>().SortOrder = 10;
    game.AddComponent<engine::RectTransform>().Stretch();
    game.AddComponent<engine::Image>().Color = {0.1f, 0.3f, 0.6f, 1.0f};

    auto banner = Banner("bottom", platform::AdSize::Banner, platform::AdPosition::Bottom);
    Frame();
    auto shot = [&](const std::string& name) {
        window.RenderOnce(rt);
        const std::string file = std::string(BUS_TEST_OUTPUT_DIR) + "/banner_" + name + ".png";
        EXPECT_TRUE(window.SaveScreenshot(file)) << file;
        return support::Picture::Load(file);
    };
    const Rect card = CardRect(1);
    ASSERT_GT(card.Width, 100.0f);
    // Right of the caption, inside the card; and beside the card.
    const Vec2 inside{card.X + card.Width - 6.0f, card.Y + card.Height * 0.5f};
    const Vec2 beside{card.X - 20.0f, card.Y + card.Height * 0.5f};
    const support::Picture shown = shot("shown");
    EXPECT_GT(shown.Mean(inside, 2).Min(), 215.0f) << shown.Mean(inside, 2);
    EXPECT_NEAR(shown.Mean(beside, 2).B, 153.0f, 12.0f) << "the game's own blue beside it";
    EXPECT_GT(shown.Count(card, [](support::Rgb c) { return c.Max() < 120.0f; }), 50) << "the caption's dark text";

    banner->Hide();
    Frame();
    const support::Picture hidden = shot("hidden");
    EXPECT_NEAR(hidden.Mean(inside, 2).B, 153.0f, 12.0f) << "the game shows where the card was";
    window.Detach(rt);
}

} // namespace
