// The cross-promotion views drawn by the real window and interface renderer
// (offscreen), with their pictures downloaded from a loopback server by the
// game's own HTTP client: the icon on the play scene's pause card and the
// pop-up in its test scene. Each picture is made of four coloured quarters,
// so a picture drawn upside down, mirrored, stretched or not at all fails.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "frontend/GameWindow.h"
#include "frontend/UiTextureCache.h"
#include "game/ads/CPIconAd.h"
#include "game/ads/CPPopUpAd.h"
#include "platform/HeadlessDevice.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/TestPictures.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::Rect;
using engine::Vec2;
using support::Picture;
using support::Rgb;

constexpr int Width = 1280;
constexpr int Height = 720;

constexpr const char* kIconPath = "PlayCanvas/PausePanel/Card/CPIconAd";
constexpr const char* kPopUpPath = "CrossPromotionCanvas/CPPopUpAd";

using Colour = std::array<uint8_t, 4>;
// Quarters of the pictures: top left, top right, bottom left, bottom right.
constexpr std::array<Colour, 4> kIconQuarters{{{230, 20, 20, 255}, {20, 200, 40, 255}, {30, 60, 230, 255}, {240, 220, 30, 255}}};
constexpr std::array<Colour, 4> kPopUpQuarters{{{220, 30, 200, 255}, {20, 210, 210, 255}, {250, 140, 20, 255}, {240, 240, 240, 255}}};

std::string QuarteredPng(uint32_t width, uint32_t height, const std::array<Colour, 4>& quarters)
{
    return TestPictures::Png(width, height, [&](uint32_t x, uint32_t y) {
        return quarters[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
    });
}

::testing::AssertionResult IsNear(Rgb c, Colour want, float tolerance = 20.0f)
{
    if (std::abs(c.R - want[0]) <= tolerance && std::abs(c.G - want[1]) <= tolerance && std::abs(c.B - want[2]) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c << " is not near (" << int(want[0]) << ", " << int(want[1]) << ", " << int(want[2]) << ")";
}

// The centres of a rectangle's four quarters, in the order of the colours.
std::array<Vec2, 4> QuarterCentres(const Rect& r)
{
    return {{{r.X + r.Width * 0.25f, r.Y + r.Height * 0.25f},
             {r.X + r.Width * 0.75f, r.Y + r.Height * 0.25f},
             {r.X + r.Width * 0.25f, r.Y + r.Height * 0.75f},
             {r.X + r.Width * 0.75f, r.Y + r.Height * 0.75f}}};
}

class CrossPromotionScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_.Routes().Get("/icon.xml", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(Feed("https://play.example.com/icon", server_.Url("/icon.png")), "text/xml");
        });
        server_.Routes().Get("/popup.xml", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(Feed("https://play.example.com/popup", server_.Url("/popup.png")), "text/xml");
        });
        // Square, as the icon's place is; the pop-up's 16:10, as its picture's place is.
        server_.Routes().Get("/icon.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(QuarteredPng(64, 64, kIconQuarters), "image/png"); });
        server_.Routes().Get("/popup.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(QuarteredPng(160, 100, kPopUpQuarters), "image/png"); });
        server_.Start();

        const auto o = frontend::WindowOptions::Offscreen(Width, Height);
        window_ = std::make_unique<frontend::GameWindow>(o);
        std::string error;
        ASSERT_TRUE(window_->Open(&error)) << error;
        window_->Attach(rt_);
    }

    void TearDown() override
    {
        driver_.reset();
        if (services_)
            services_->WithdrawFrom(rt_);
        if (window_)
            window_->Detach(rt_);
        services_.reset();
        window_.reset();
        server_.Stop();
    }

    // The game's services and scenes as bus-sim has them, with these feeds.
    void StartGame(const std::string& iconFeed, const std::string& popUpFeed)
    {
        const std::string store = std::string(BUS_TEST_OUTPUT_DIR) + "/xpromo-store-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(store);
        services_ = app::GameServices::Headless(store, rt_.Log());
        services_->CrossPromotion() = {iconFeed, popUpFeed};
        services_->ProvideTo(rt_);
        app::SceneCatalog::RegisterAll(rt_);
        rt_.Scenes().LoadNow(app::SceneCatalog::FirstScene);
        driver_ = std::make_unique<app::ScenarioDriver>(rt_);
    }

    static std::string Feed(const std::string& storeLink, const std::string& imageLink)
    {
        return "<ads><ad><adstorelink>" + storeLink + "</adstorelink><adimagelink>" + imageLink + "</adimagelink></ad></ads>";
    }

    // Frames, with the wall clock running so the server can answer, until
    // `done`; the limit is wide for a sanitizer build on a busy machine.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            driver_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Drawn, saved and read back from the file, so what is checked is what was written.
    Picture Shot(const std::string& name)
    {
        window_->RenderOnce(rt_);
        const std::string file = std::string(BUS_TEST_OUTPUT_DIR) + "/xpromo_" + name + ".png";
        EXPECT_TRUE(window_->SaveScreenshot(file)) << file;
        std::string error;
        Picture p = Picture::Load(file, &error);
        EXPECT_FALSE(p.IsEmpty()) << error;
        return p;
    }

    Rect RectOf(const std::string& path)
    {
        engine::SceneObject* o = rt_.FindByPath(path);
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : Rect{};
    }
    template <class View>
    View& ViewAt(const std::string& path)
    {
        engine::SceneObject* o = rt_.FindByPath(path);
        View* view = o ? o->GetComponent<View>() : nullptr;
        EXPECT_NE(view, nullptr) << path;
        return *view;
    }
    const std::vector<std::string>& OpenedUrls()
    {
        return static_cast<platform::HeadlessDevice&>(services_->Device()).OpenedUrls();
    }
    // A finger's tap at a screen point, through the engine's pointer input as
    // the window's touch and mouse events go.
    void Tap(Vec2 at)
    {
        engine::UiInput input(rt_);
        input.PointerDown(1, at);
        input.PointerUp(1, at);
    }
    void Run(const std::string& step)
    {
        std::string error;
        ASSERT_TRUE(driver_->RunLine(step, error)) << step << ": " << error;
    }

    LoopbackServer server_;
    engine::Runtime rt_;
    std::unique_ptr<frontend::GameWindow> window_;
    std::unique_ptr<app::GameServices> services_;
    std::unique_ptr<app::ScenarioDriver> driver_;
};

TEST_F(CrossPromotionScreenshotTest, PauseCardShowsTheDownloadedIconAndATapOpensItsLink)
{
    StartGame(server_.Url("/icon.xml"), server_.Url("/missing.xml"));
    Run("start green 1 1");
    Run("ad-fill never");
    Run("click PlayCanvas/PlayPanel/PauseButton");
    auto& icon = ViewAt<game::CPIconAd>(kIconPath);
    ASSERT_TRUE(RunUntil([&] { return icon.IsShown(); }));

    const Picture p = Shot("pause_icon");
    const Rect place = RectOf(kIconPath);
    ASSERT_GT(place.Width, 20.0f);
    const std::array<Vec2, 4> centres = QuarterCentres(place);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(IsNear(p.Mean(centres[i], 3), kIconQuarters[i])) << "icon quarter " << i;

    // A tap where the icon is drawn, through the same path a finger takes.
    const Vec2 centre = place.Center();
    Tap(centre);
    driver_->Frame();
    ASSERT_EQ(OpenedUrls().size(), 1u);
    EXPECT_EQ(OpenedUrls()[0], "https://play.example.com/icon");
    EXPECT_FALSE(icon.IsShown());
    const Picture after = Shot("pause_icon_tapped");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(IsNear(after.Mean(centres[i], 3), kIconQuarters[i], 40.0f)) << "the tapped icon is gone: quarter " << i;
}

TEST_F(CrossPromotionScreenshotTest, AnIconWhoseFeedFailedIsNotDrawnAtAll)
{
    StartGame(server_.Url("/missing.xml"), server_.Url("/missing.xml"));
    Run("start green 1 1");
    Run("ad-fill never");
    ASSERT_TRUE(RunUntil([&] { return rt_.Log().Count("HTTP 404") == 2; }));
    Run("click PlayCanvas/PlayPanel/PauseButton");
    driver_->Frame();
    const Picture p = Shot("pause_no_icon");
    // The card's own colour where the icon would be: no white square of a
    // disabled image drawn without its picture.
    const Rgb where = p.Mean(RectOf(kIconPath).Center(), 6);
    const Rgb card = p.Mean({RectOf("PlayCanvas/PausePanel/Card").X + 20.0f, RectOf(kIconPath).Center().y}, 3);
    EXPECT_NEAR(where.R, card.R, 12.0f);
    EXPECT_NEAR(where.G, card.G, 12.0f);
    EXPECT_NEAR(where.B, card.B, 12.0f);
    EXPECT_LT(where.Max(), 90.0f) << where;
}

TEST_F(CrossPromotionScreenshotTest, PopUpShowsItsPictureCountsDownThenShowsItsCloseControl)
{
    StartGame(server_.Url("/icon.xml"), server_.Url("/popup.xml"));
    Run("load-scene CrossPromotionTest");
    auto& popUp = ViewAt<game::CPPopUpAd>(kPopUpPath);
    ASSERT_TRUE(RunUntil([&] { return popUp.IsAdLoaded; }));

    const Rect picture = RectOf(std::string(kPopUpPath) + "/AdHolder/AdImage");
    const std::array<Vec2, 4> centres = QuarterCentres(picture);
    const Vec2 aside{40.0f, Height * 0.5f};   // outside the card, on the dimmed menu
    const Picture closed = Shot("popup_closed");
    const Rgb menu = closed.Mean(aside, 3);
    EXPECT_TRUE(IsNear(menu, {0x24, 0x40, 0x5e, 255}, 12.0f)) << "loaded but not open: the menu as it is";
    EXPECT_TRUE(IsNear(closed.Mean(centres[0], 3), {0x24, 0x40, 0x5e, 255}, 12.0f));

    Run("open-popup-ad " + std::string(kPopUpPath));
    const Picture counting = Shot("popup_counting");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(IsNear(counting.Mean(centres[i], 3), kPopUpQuarters[i])) << "pop-up quarter " << i;
    EXPECT_LT(counting.Mean(aside, 3).Max(), menu.Max() * 0.5f) << "the background dims the menu";
    // The countdown's number, light on its dark disc, where the close control will be.
    const Rect corner = RectOf(std::string(kPopUpPath) + "/AdHolder/CountDownText");
    auto isLight = [](Rgb c) { return c.Min() > 200.0f; };
    auto isRed = [](Rgb c) { return c.R > 170.0f && c.G < 110.0f && c.B < 110.0f; };
    EXPECT_GT(counting.Count(corner, isLight), 20) << "the number 3";
    EXPECT_LT(counting.Count(corner, isRed), 10) << "no close control yet";

    Run("wait-real 3.2");
    ASSERT_TRUE(popUp.IsClosable());
    const Picture closable = Shot("popup_closable");
    EXPECT_GT(closable.Count(corner, isRed), static_cast<int>(corner.Width * corner.Height * 0.3f)) << "the close control";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(IsNear(closable.Mean(centres[i], 3), kPopUpQuarters[i])) << "pop-up quarter " << i;

    // The close control closes it through a finger's tap; the menu shows again.
    const Vec2 close = RectOf(std::string(kPopUpPath) + "/AdHolder/CloseIcon").Center();
    Tap(close);
    driver_->Frame();
    EXPECT_FALSE(popUp.IsOpen());
    EXPECT_TRUE(OpenedUrls().empty());
    EXPECT_TRUE(IsNear(Shot("popup_closed_again").Mean(aside, 3), {0x24, 0x40, 0x5e, 255}, 12.0f));
}

// The renderer's textures of pixels: one upload per texture, nothing for
// what it cannot draw, and the GL texture freed once the texture is gone.
TEST_F(CrossPromotionScreenshotTest, PixelTexturesAreUploadedOnceAndFreedWhenTheyGo)
{
    frontend::UiTextureCache cache;
    auto pixels = std::make_shared<engine::Texture>();
    pixels->Kind = engine::TextureKind::Pixels;
    pixels->Width = 2;
    pixels->Height = 1;
    pixels->Pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    const GLuint id = cache.Get(pixels);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(cache.Get(pixels), id);
    EXPECT_EQ(cache.Count(), 1u);

    auto recipe = engine::Texture::Make("grass", engine::TextureKind::Grass, {0, 1, 0, 1});
    auto torn = std::make_shared<engine::Texture>(*pixels);
    torn->Pixels.pop_back();
    EXPECT_EQ(cache.Get(recipe), 0u);
    EXPECT_EQ(cache.Get(torn), 0u);
    EXPECT_EQ(cache.Get(nullptr), 0u);
    EXPECT_EQ(cache.Count(), 1u);

    cache.Collect();
    EXPECT_EQ(cache.Count(), 1u) << "still held";
    pixels.reset();
    cache.Collect();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(glIsTexture(id));
}

TEST(UiTextureCacheFit, KeepsThePicturesShapeCentredInItsPlace)
{
    const Rect wide = frontend::UiTextureCache::Fit({100, 50, 400, 100}, 200, 200);
    EXPECT_FLOAT_EQ(wide.X, 250.0f);
    EXPECT_FLOAT_EQ(wide.Y, 50.0f);
    EXPECT_FLOAT_EQ(wide.Width, 100.0f);
    EXPECT_FLOAT_EQ(wide.Height, 100.0f);
    const Rect tall = frontend::UiTextureCache::Fit({0, 0, 100, 300}, 50, 25);
    EXPECT_FLOAT_EQ(tall.Y, 125.0f);
    EXPECT_FLOAT_EQ(tall.Width, 100.0f);
    EXPECT_FLOAT_EQ(tall.Height, 50.0f);
    const Rect same = frontend::UiTextureCache::Fit({10, 10, 0, 50}, 50, 25);
    EXPECT_FLOAT_EQ(same.Width, 0.0f);
}

} // namespace
