// The real play scene drawn through the game's window (offscreen): each mode
// at its start, the guidance arrow, the stop indicator filling at the
// pick-up, the pause panel and the level-complete panel. The pictures are
// saved beside the test binary and checked for what a player must see on
// them, by colour class and tolerance.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/GameWindow.h"
#include "tests/support/Picture.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using support::Picture;
using support::Rgb;

constexpr int Width = 1280;
constexpr int Height = 720;

bool Near(Rgb a, Vec4 c, float tolerance)
{
    return std::abs(a.R - c.r * 255) <= tolerance && std::abs(a.G - c.g * 255) <= tolerance && std::abs(a.B - c.b * 255) <= tolerance;
}

// Within the box two colours span, widened by a tolerance: the sky shades
// from its horizon colour to its top colour.
bool Between(Rgb a, Vec4 p, Vec4 q, float tolerance)
{
    auto in = [tolerance](float v, float x, float y) { return v >= std::min(x, y) * 255 - tolerance && v <= std::max(x, y) * 255 + tolerance; };
    return in(a.R, p.r, q.r) && in(a.G, p.g, q.g) && in(a.B, p.b, q.b);
}

// The colour classes of the ground beside the road.
bool IsGrass(Rgb c) { return c.G > c.R + 25 && c.G > c.B + 25; }
bool IsSnow(Rgb c) { return c.Min() > 170 && c.Max() - c.Min() < 40; }
bool IsPavement(Rgb c) { return c.Max() - c.Min() < 30 && c.Min() > 50 && c.Max() < 215; }
// The bus's paint and the guidance arrow: warm and saturated.
bool IsWarm(Rgb c) { return c.R > 120 && c.R > c.B + 70 && c.G > c.B + 30; }

class PlaySceneScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto o = frontend::WindowOptions::Offscreen(Width, Height);
        window = std::make_unique<frontend::GameWindow>(o);
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
        window->Attach(rt);
        // Game time passes without drawing every frame (driving a route is
        // thousands of frames): the window draws only the pictures taken,
        // and a check may take one in the middle of a frame.
        rt.SetDrawHook([this] {
            if (onFrame)
                onFrame();
        });

        const std::string store = std::string(BUS_TEST_OUTPUT_DIR) + "/play-store-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(store);
        services = app::GameServices::Headless(store, rt.Log());
        services->ProvideTo(rt);
        app::SceneCatalog::RegisterAll(rt);
        rt.Scenes().LoadNow(app::SceneCatalog::FirstScene);
        driver = std::make_unique<app::ScenarioDriver>(rt);
    }

    void TearDown() override
    {
        driver.reset();
        if (services)
            services->WithdrawFrom(rt);
        if (window)
            window->Detach(rt);
        services.reset();
        window.reset();
    }

    void Run(const std::string& step)
    {
        std::string error;
        ASSERT_TRUE(driver->RunLine(step, error)) << step << ": " << error;
    }

    Picture Shot(const std::string& name)
    {
        window->RenderOnce(rt);
        Picture p;
        EXPECT_TRUE(window->ReadFrame(&p.W, &p.H, &p.Px));
        const std::string file = std::string(BUS_TEST_OUTPUT_DIR) + "/play_" + name + ".png";
        EXPECT_TRUE(window->SaveScreenshot(file)) << file;
        return p;
    }

    // Where a point of the world lands on the screen; nothing when behind the camera.
    std::optional<Vec2> OnScreen(const Vec3& world)
    {
        engine::Camera* cam = engine::Camera::ActiveCamera(rt);
        if (!cam)
            return std::nullopt;
        const Vec4 clip = cam->ProjectionMatrix(static_cast<float>(Width) / Height) * cam->ViewMatrix() * Vec4(world, 1.0f);
        if (clip.w <= 0.0f)
            return std::nullopt;
        const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        return Vec2((ndc.x * 0.5f + 0.5f) * Width, (0.5f - ndc.y * 0.5f) * Height);
    }

    engine::Image* ImageAt(const std::string& path)
    {
        engine::SceneObject* o = rt.FindByPath(path);
        return o ? o->GetComponent<engine::Image>() : nullptr;
    }
    engine::Rect RectOf(const std::string& path)
    {
        engine::SceneObject* o = rt.FindByPath(path);
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : engine::Rect{};
    }

    // A panel's card shows in its own colour down its left margin, clear of
    // its title and buttons; returns the colour for further checks.
    Vec4 ExpectCardInItsColour(const Picture& p, const std::string& cardPath, const char* what)
    {
        const engine::Rect card = RectOf(cardPath);
        const engine::Image* cardImage = ImageAt(cardPath);
        EXPECT_NE(cardImage, nullptr) << what;
        const Vec4 colour = cardImage ? cardImage->Color : Vec4(-1.0f);
        for (float y : {0.3f, 0.5f, 0.7f}) {
            const Rgb c = p.Mean({card.X + 20.0f, card.Y + card.Height * y}, 3);
            EXPECT_TRUE(Near(c, colour, 16.0f)) << what << " " << c << " at " << y;
        }
        return colour;
    }

    engine::Runtime rt;
    std::unique_ptr<frontend::GameWindow> window;
    std::unique_ptr<app::GameServices> services;
    std::unique_ptr<app::ScenarioDriver> driver;
    std::function<void()> onFrame;
};

struct ModeCase {
    const char* Name;
    const char* Start;
    bool (*IsGround)(Rgb);
};

TEST_F(PlaySceneScreenshotTest, EachModeStartsWithTheBusUnderItsSkyOnItsGround)
{
    const ModeCase cases[] = {
        {"green", "start green 1 1", IsGrass},
        {"snow", "start snow 1 1", IsSnow},
        {"city", "start city 1 1", IsPavement},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Run(c.Start);
        Run("wait-game 1");
        const Picture p = Shot(std::string("start_") + c.Name);
        ASSERT_EQ(p.W, Width);
        ASSERT_EQ(p.H, Height);

        // Not blank: plenty of different colours.
        std::vector<uint32_t> colours;
        for (int y = 0; y < Height; y += 7)
            for (int x = 0; x < Width; x += 7) {
                const Rgb v = p.At(x, y);
                colours.push_back(static_cast<uint32_t>(v.R) << 16 | static_cast<uint32_t>(v.G) << 8 | static_cast<uint32_t>(v.B));
            }
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 500);

        // The sky above the middle of the road, above the countdown.
        const auto* settings = rt.FindFirst<engine::RenderSettings>();
        ASSERT_TRUE(settings && settings->SkyMaterial);
        const engine::Sky& sky = *settings->SkyMaterial;
        const Rgb top = p.Mean({Width / 2.0f, 5.0f}, 3);
        EXPECT_TRUE(Between(top, sky.HorizonColor, sky.TopColor, 14.0f)) << "sky " << top;

        // The ground beside the road, right of the bus, left of the buttons.
        const Rgb ground = p.Mean({Width * 0.74f, Height * 0.62f}, 6);
        EXPECT_TRUE(c.IsGround(ground)) << "ground " << ground;

        // The bus's back, in the middle of the view.
        auto* bus = vehicle::VehicleSettings::Get(rt).ActivePlayerVehicle.Get();
        ASSERT_NE(bus, nullptr);
        const std::optional<Vec2> at = OnScreen(bus->Owner().GetTransform().Position() + Vec3(0.0f, 1.2f, 0.0f));
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->x, Width / 2.0f, Width * 0.15f);
        int warm = 0;
        for (int dy = -40; dy <= 40; dy += 8)
            for (int dx = -60; dx <= 60; dx += 8)
                warm += IsWarm(p.At(static_cast<int>(at->x) + dx, static_cast<int>(at->y) + dy)) ? 1 : 0;
        EXPECT_GT(warm, 20) << "the bus's paint around " << at->x << ", " << at->y;
    }
}

// The camera button puts the view in the driver's seat: the road ahead and
// the sky through the windscreen, not the inside of the bus's front.
TEST_F(PlaySceneScreenshotTest, TheDriversSeatSeesTheRoadAndSkyThroughTheWindscreen)
{
    Run("start green 1 1");
    Run("wait-game 0.5");
    Run("click PlayCanvas/PlayPanel/CameraButton");
    Run("wait-game 0.2");
    const Picture p = Shot("green_drivers_seat");
    auto* bus = vehicle::VehicleSettings::Get(rt).ActivePlayerVehicle.Get();
    ASSERT_NE(bus, nullptr);
    const engine::Transform& t = bus->Owner().GetTransform();
    // The road 25 m ahead and the sky high above the road 200 m ahead.
    const std::optional<Vec2> road = OnScreen(t.Position() + t.Forward() * 25.0f);
    const std::optional<Vec2> sky = OnScreen(t.Position() + t.Forward() * 200.0f + Vec3(0.0f, 60.0f, 0.0f));
    ASSERT_TRUE(road && sky);
    ASSERT_TRUE(road->y > 0 && road->y < Height && sky->y > 0 && sky->y < Height) << road->y << ", " << sky->y;
    const Rgb asphalt = p.Mean(*road, 6);
    EXPECT_LT(asphalt.Max() - asphalt.Min(), 30.0f) << "road " << asphalt;
    EXPECT_GT(asphalt.Min(), 30.0f) << "road " << asphalt;
    const Rgb above = p.Mean(*sky, 4);
    EXPECT_GT(above.B, above.R + 30.0f) << "sky " << above;
}

// One city level from the start to the win, with a picture at each sight.
TEST_F(PlaySceneScreenshotTest, CityLevelShowsArrowStopIndicatorPauseAndCompletePanels)
{
    Run("start city 1 1");
    Run("click PlayCanvas/PlayPanel/EngineButton");
    Run("expect hidden Arrow");
    const Picture before = Shot("city_before_arrow");
    Run("wait-game 3.2");
    Run("expect visible Arrow");

    // The arrow hovers over the bus: where it is drawn, warm pixels that
    // were not there before it showed.
    const Picture arrow = Shot("city_arrow");
    const std::optional<Vec2> at = OnScreen(rt.FindByPath("Arrow")->GetTransform().Position());
    ASSERT_TRUE(at);
    ASSERT_TRUE(at->x > 0 && at->x < Width && at->y > 0 && at->y < Height) << at->x << ", " << at->y;
    const engine::Rect around{at->x - 80, at->y - 60, 160, 120};
    const int warmBefore = before.Count(around, IsWarm);
    const int warmAfter = arrow.Count(around, IsWarm);
    EXPECT_GT(warmAfter, warmBefore + 300) << "warm pixels around the arrow: " << warmBefore << " before, " << warmAfter << " after";

    // At the pick-up the stop indicator's ring fills: more of its colour later than sooner.
    engine::Image* ringImage = ImageAt("PlayCanvas/PlayPanel/ParkingImage");
    ASSERT_NE(ringImage, nullptr);
    engine::Image& ring = *ringImage;
    const engine::Rect ringRect = RectOf("PlayCanvas/PlayPanel/ParkingImage");
    auto isRing = [&](Rgb c) { return Near(c, ring.Color, 40.0f); };
    std::optional<int> sooner, later;
    float soonerFill = 0.0f, laterFill = 0.0f;
    onFrame = [&] {
        if (!ring.Owner().IsActiveInHierarchy())
            return;
        const float fill = ring.GetFillAmount();
        if (!sooner && fill >= 0.2f) {
            sooner = Shot("city_stop_indicator_filling").Count(ringRect, isRing);
            soonerFill = fill;
        } else if (sooner && !later && fill >= 0.7f) {
            later = Shot("city_stop_indicator_fuller").Count(ringRect, isRing);
            laterFill = fill;
        }
    };
    Run("drive pickup timeout 120");
    Run("wait-until visible PlayCanvas/PlayPanel/OpenDoorButton timeout 10");
    onFrame = nullptr;
    ASSERT_TRUE(sooner && later) << "the stop indicator was not seen filling at the pick-up";
    EXPECT_LT(soonerFill, 0.5f);
    EXPECT_GT(*sooner, 100);
    EXPECT_GT(*later, *sooner * 3 / 2) << "ring pixels: " << *sooner << " at " << soonerFill << " then " << *later << " at " << laterFill;

    // Paused: the card in the middle, in its own colour over the dimmed game.
    Run("click PlayCanvas/PlayPanel/PauseButton");
    Run("expect visible PlayCanvas/PausePanel");
    {
        const Picture p = Shot("city_pause");
        ExpectCardInItsColour(p, "PlayCanvas/PausePanel/Card", "pause card");
        EXPECT_LT(p.Mean({40.0f, Height * 0.45f}, 3).Max(), 140.0f) << "the game behind is dimmed";
    }
    Run("click PlayCanvas/PausePanel/Card/ResumeButton");
    Run("expect hidden PlayCanvas/PausePanel");

    // On to the drop point and the win.
    Run("click PlayCanvas/PlayPanel/OpenDoorButton");
    Run("wait-until visible PlayCanvas/PlayPanel/DropPassengerNotificationCity timeout 60");
    Run("drive drop timeout 200");
    Run("wait-until visible PlayCanvas/LevelCompletePanel timeout 10");
    {
        const Picture p = Shot("city_level_complete");
        const Vec4 colour = ExpectCardInItsColour(p, "PlayCanvas/LevelCompletePanel/Card", "level-complete card");
        const engine::Rect card = RectOf("PlayCanvas/LevelCompletePanel/Card");
        // Outside the card the game shows through, dimmed.
        const Rgb outside = p.Mean({card.X - 40.0f, card.Y + card.Height * 0.5f}, 3);
        EXPECT_FALSE(Near(outside, colour, 16.0f)) << outside;
    }
}

} // namespace
