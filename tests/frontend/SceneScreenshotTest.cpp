// Renders a small scene built in code through the real window, renderer and
// interface drawing (offscreen), saves it as a PNG and checks what must be on it.
#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/GameWindow.h"
#include "frontend/RenderStats.h"
#include "tests/support/Picture.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using support::Picture;
using support::Rgb;

constexpr int Width = 640;
constexpr int Height = 360;

bool Near(Rgb a, Vec4 c, int tolerance)
{
    return std::abs(a.R - static_cast<int>(c.r * 255)) <= tolerance && std::abs(a.G - static_cast<int>(c.g * 255)) <= tolerance &&
           std::abs(a.B - static_cast<int>(c.b * 255)) <= tolerance;
}

::testing::AssertionResult IsNear(Rgb a, Vec4 c, int tolerance = 12)
{
    if (Near(a, c, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << a.R << ", " << a.G << ", " << a.B << ") is not near ("
                                         << static_cast<int>(c.r * 255) << ", " << static_cast<int>(c.g * 255) << ", "
                                         << static_cast<int>(c.b * 255) << ")";
}

// The scene: a sky, a grass plane, a box bus in front of the camera, and a
// canvas with a panel carrying a label, a bar filled to 30 % and a
// radial indicator filled to a quarter.
class SceneScreenshotTest : public ::testing::Test {
protected:
    static constexpr Vec4 PanelColor{0.95f, 0.55f, 0.10f, 1.0f};
    static constexpr Vec4 FillColor{1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr Vec4 RadialColor{0.0f, 1.0f, 1.0f, 1.0f};

    void SetUp() override
    {
        const auto o = frontend::WindowOptions::Offscreen(Width, Height);
        window = std::make_unique<frontend::GameWindow>(o);
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;

        auto& settings = rt.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
        sky = engine::Sky::Make("Day");
        sky->TopColor = {0.20f, 0.42f, 0.85f, 1.0f};
        sky->HorizonColor = {0.70f, 0.80f, 0.95f, 1.0f};
        settings.SetSkyMaterial(sky);

        auto& cam = rt.CreateObject("Camera");
        cam.GetTransform().LocalPosition = {0.0f, 4.0f, -12.0f};
        cam.GetTransform().LookAt({0.0f, 1.5f, 10.0f});
        camera = &cam.AddComponent<engine::Camera>();

        engine::MeshBuilder ground;
        ground.AddPlane({400.0f, 400.0f}, 8, 8);
        auto grass = engine::Texture::Make("Grass", engine::TextureKind::Grass, {0.30f, 0.62f, 0.22f, 1}, {0.25f, 0.5f, 0.18f, 1}, 40.0f);
        rt.CreateObject("Ground").AddComponent<engine::MeshRenderer>(ground.Build(), engine::Material::Make("Ground", Vec4(1.0f), grass));

        engine::MeshBuilder bus;
        bus.AddBox({2.5f, 3.0f, 11.0f});
        busMaterial = engine::Material::Make("Bus", Vec4(1.0f), engine::Texture::Make("Paint", engine::TextureKind::SolidColour, {0.85f, 0.1f, 0.1f, 1}));
        auto& busObject = rt.CreateObject("Bus");
        busObject.GetTransform().LocalPosition = {0.0f, 1.5f, 10.0f};
        busObject.AddComponent<engine::MeshRenderer>(bus.Build(), busMaterial);

        auto& canvasObject = rt.CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        panel = &Element(canvasObject, "Panel", {0, 0}, {30, 30}, {360, 140});
        auto& panelImage = panel->Owner().AddComponent<engine::Image>();
        panelImage.Color = PanelColor;
        panelImage.SetPicture("rounded");
        auto& label = Element(panel->Owner(), "Label", {0.5f, 0.5f}, {0, 0}, {320, 60});
        auto& text = label.Owner().AddComponent<engine::Text>();
        text.Value = "BUS 42";
        text.FontSize = 44;
        text.IsBold = true;
        labelRect = &label;

        bar = &Element(canvasObject, "Bar", {0.5f, 1.0f}, {0, -40}, {600, 50});
        auto& fill = bar->Owner().AddComponent<engine::Image>();
        fill.Color = FillColor;
        fill.FillMethod = engine::ImageFillMethod::Horizontal;
        fill.SetFillAmount(0.3f);

        radial = &Element(canvasObject, "Stop", {1.0f, 0.0f}, {-40, 40}, {160, 160});
        auto& stop = radial->Owner().AddComponent<engine::Image>();
        stop.Color = RadialColor;
        stop.SetPicture("circle");
        stop.FillMethod = engine::ImageFillMethod::Radial360;
        stop.SetFillAmount(0.25f);
    }

    engine::RectTransform& Element(engine::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size)
    {
        auto& o = rt.CreateObject(name, &parent);
        auto& r = o.AddComponent<engine::RectTransform>();
        r.Place(anchor, pos, size);
        return r;
    }

    Picture Render(const std::string& pngName)
    {
        window->RenderOnce(rt);
        const std::string path = std::string(BUS_TEST_OUTPUT_DIR) + "/" + pngName;
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(path, &error)) << error;
        // Read the PNG back, so the file on disk is what gets checked.
        Picture p = Picture::Load(path, &error);
        EXPECT_FALSE(p.IsEmpty()) << error;
        return p;
    }

    // Where a world point lands on the screen, in pixels from the top left.
    Vec2 Project(Vec3 world) const
    {
        const engine::Mat4 vp = camera->ProjectionMatrix(static_cast<float>(Width) / Height) * camera->ViewMatrix();
        Vec4 c = vp * Vec4(world, 1.0f);
        Vec3 ndc = Vec3(c) / c.w;
        return {(ndc.x * 0.5f + 0.5f) * Width, (0.5f - ndc.y * 0.5f) * Height};
    }

    engine::Runtime rt;
    std::unique_ptr<frontend::GameWindow> window;
    std::shared_ptr<engine::Sky> sky;
    std::shared_ptr<engine::Material> busMaterial;
    engine::Camera* camera = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::RectTransform* labelRect = nullptr;
    engine::RectTransform* bar = nullptr;
    engine::RectTransform* radial = nullptr;
};

TEST_F(SceneScreenshotTest, ShowsSkyGroundBusAndInterface)
{
    Picture p = Render("frontend_scene.png");
    ASSERT_EQ(p.W, Width);
    ASSERT_EQ(p.H, Height);

    // The sky at the top: between its horizon and top colours, clearly blue.
    Rgb top = p.At(Width / 2, 4);
    EXPECT_GT(top.B, top.R + 40);
    EXPECT_GT(top.B, top.G);
    // Grass at the bottom.
    Rgb bottom = p.At(Width / 2, Height - 4 - 100);
    EXPECT_GT(bottom.G, bottom.R);
    EXPECT_GT(bottom.G, bottom.B);

    // The bus: red where its near end is.
    Rgb bus = p.At(Project({0.0f, 1.5f, 4.5f}));
    EXPECT_GT(bus.R, 120);
    EXPECT_LT(bus.G, 70);

    // The panel's colour away from its label.
    const engine::Rect pr = panel->ScreenRect();
    EXPECT_TRUE(IsNear(p.At(Vec2(pr.X + 12, pr.Y + pr.Height * 0.5f)), PanelColor));
    // Its rounded corner lets the scene show through at the very corner.
    EXPECT_FALSE(Near(p.At(Vec2(pr.X + 1, pr.Y + 1)), PanelColor, 12));

    // The label: white strokes, and panel colour between them.
    const engine::Rect lr = labelRect->ScreenRect();
    int white = 0, panelColoured = 0;
    for (int y = static_cast<int>(lr.Y); y < static_cast<int>(lr.Y + lr.Height); ++y)
        for (int x = static_cast<int>(lr.X); x < static_cast<int>(lr.X + lr.Width); ++x) {
            Rgb c = p.At(x, y);
            white += c.R > 230 && c.G > 230 && c.B > 230;
            panelColoured += Near(c, PanelColor, 12);
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(panelColoured, 2000);

    // The bar is filled from the left to 30 % of its width, and no further.
    const engine::Rect br = bar->ScreenRect();
    const float midY = br.Y + br.Height * 0.5f;
    int lastFilled = -1;
    for (int x = static_cast<int>(br.X); x < static_cast<int>(br.X + br.Width); ++x)
        if (Near(p.At(x, static_cast<int>(midY)), FillColor, 12))
            lastFilled = x;
    EXPECT_NEAR((lastFilled - br.X) / br.Width, 0.3f, 0.01f);
    EXPECT_TRUE(IsNear(p.At(Vec2(br.X + 3, midY)), FillColor));

    // The stop indicator fills clockwise from the top: a quarter is the top-right quadrant.
    const engine::Rect rr = radial->ScreenRect();
    const Vec2 c = rr.Center();
    const float q = rr.Width * 0.25f;
    EXPECT_TRUE(IsNear(p.At(c + Vec2(q, -q)), RadialColor));
    EXPECT_FALSE(Near(p.At(c + Vec2(-q, q)), RadialColor, 12));
    EXPECT_FALSE(Near(p.At(c + Vec2(q, q)), RadialColor, 12));
    EXPECT_FALSE(Near(p.At(c + Vec2(-q, -q)), RadialColor, 12));

    const frontend::RenderStats& stats = window->Stats();
    EXPECT_EQ(stats.Objects, 2);
    EXPECT_GT(stats.ShadowDrawCalls, 0);
}

TEST_F(SceneScreenshotTest, FollowsTextureSwapsFillChangesAndResizes)
{
    Render("frontend_before.png");
    // A new skin on the shared material and a fuller bar show on the very next frame.
    busMaterial->MainTexture = engine::Texture::Make("Blue", engine::TextureKind::SolidColour, {0.1f, 0.2f, 0.9f, 1});
    bar->Owner().GetComponent<engine::Image>()->SetFillAmount(0.8f);
    Picture p = Render("frontend_after.png");
    Rgb bus = p.At(Project({0.0f, 1.5f, 4.5f}));
    EXPECT_GT(bus.B, 120);
    EXPECT_LT(bus.R, 70);
    const engine::Rect br = bar->ScreenRect();
    EXPECT_TRUE(IsNear(p.At(Vec2(br.X + br.Width * 0.75f, br.Y + br.Height * 0.5f)), FillColor));

    // Hiding the canvas leaves only the world.
    rt.FindRoot("Canvas")->SetActive(false);
    p = Render("frontend_no_canvas.png");
    const engine::Rect pr = panel->ScreenRect();
    EXPECT_FALSE(Near(p.At(Vec2(pr.X + 12, pr.Y + pr.Height * 0.5f)), PanelColor, 12));
}

// A mesh with a draw distance is left out once the camera is farther from it.
TEST_F(SceneScreenshotTest, AMeshBeyondItsDrawDistanceIsNotDrawn)
{
    auto* bus = rt.FindRoot("Bus")->GetComponent<engine::MeshRenderer>();
    const Vec2 at = Project({0.0f, 1.5f, 4.5f});
    bus->DrawDistance = 8.0f;   // the camera is about 16 m from the bus's nearest side
    Picture p = Render("frontend_far_prop.png");
    EXPECT_FALSE(p.At(at).R > 120 && p.At(at).G < 70);
    EXPECT_EQ(window->Stats().Objects, 1);
    bus->DrawDistance = 30.0f;
    p = Render("frontend_near_prop.png");
    EXPECT_TRUE(p.At(at).R > 120 && p.At(at).G < 70);
    EXPECT_EQ(window->Stats().Objects, 2);
}

// While the game runs, a frame shows the 3D view drawn in the frame before
// (the rasteriser finishes it while the next frame is prepared); a camera cut
// shows the new view at once, never the old one under the new interface.
TEST_F(SceneScreenshotTest, RunningFramesShowTheViewOneFrameBehindAndNeverAcrossACut)
{
    const Picture still = Render("frontend_still.png");
    window->KeepShownFrames(true);
    auto shown = [&] {
        rt.Frame(1.0 / 60.0);
        Picture p;
        EXPECT_TRUE(window->ReadFrame(&p.W, &p.H, &p.Px));
        return p;
    };
    shown();
    shown();
    // A still scene looks the same, shadows from the last frames' maps
    // included: over four frames each map is drawn after one frame's view
    // and shades the two after it.
    for (int frame = 0; frame < 4; ++frame) {
        const Picture running = shown();
        ASSERT_EQ(running.Px.size(), still.Px.size());
        long long difference = 0;
        for (size_t i = 0; i < still.Px.size(); ++i)
            difference += std::abs(static_cast<int>(still.Px[i]) - static_cast<int>(running.Px[i]));
        EXPECT_LT(static_cast<double>(difference) / static_cast<double>(still.Px.size()), 1.0) << "frame " << frame;
    }

    const Vec2 before = Project({0.0f, 1.5f, 4.5f});
    engine::SceneObject* bus = rt.FindRoot("Bus");
    ASSERT_NE(bus, nullptr);
    bus->GetTransform().LocalPosition.x = 8.0f;
    const Vec2 after = Project({8.0f, 1.5f, 4.5f});
    auto isRed = [](Rgb c) { return c.R > 120 && c.G < 70; };
    Picture p = shown();
    EXPECT_TRUE(isRed(p.At(before)));
    EXPECT_FALSE(isRed(p.At(after)));
    p = shown();
    EXPECT_FALSE(isRed(p.At(before)));
    EXPECT_TRUE(isRed(p.At(after)));

    // A cut to a camera looking at the sky: its first frame already shows the sky.
    auto& skyCamera = rt.CreateObject("SkyCamera");
    skyCamera.GetTransform().LocalPosition = {0.0f, 4.0f, -12.0f};
    skyCamera.GetTransform().LookAt({0.0f, 60.0f, 10.0f});
    skyCamera.AddComponent<engine::Camera>().Priority = camera->Priority + 1;
    p = shown();
    const Rgb middle = p.At(after);
    EXPECT_FALSE(isRed(middle));
    EXPECT_GT(middle.B, middle.R + 40);
}

} // namespace

// Minimised or hidden, no frames run and the game clock stands still; shown
// again, it goes on from where it stood, without the time away as one step.
TEST_F(SceneScreenshotTest, MinimisedOrHiddenTheGameStandsStillAndGoesOnWhenShownAgain)
{
    auto runLoops = [&](int loops) {
        int n = 0;
        window->Run(rt, [&] { return ++n <= loops; });
    };
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        window->HandleEvent(e);
    };
    runLoops(3);
    ASSERT_GT(rt.FrameIndex(), 0);

    const std::pair<Uint8, Uint8> awayAndBack[] = {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                                   {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}};
    for (const auto& [away, back] : awayAndBack) {
        windowEvent(away);
        EXPECT_TRUE(window->IsMinimised());
        const int64_t frames = rt.FrameIndex();
        const double gameTime = rt.Clock().GameTime();
        runLoops(2);   // each waits a while for an event
        EXPECT_EQ(rt.FrameIndex(), frames);
        EXPECT_EQ(rt.Clock().GameTime(), gameTime);

        windowEvent(back);
        EXPECT_FALSE(window->IsMinimised());
        runLoops(1);
        EXPECT_EQ(rt.FrameIndex(), frames + 1);
        EXPECT_LT(rt.Clock().GameTime() - gameTime, 0.1) << "the time away is not made up";
    }
}

TEST_F(SceneScreenshotTest, TheWindowCannotBeMadeSmallerThanItsMinimum)
{
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(sdlWindow, &minWidth, &minHeight);
    EXPECT_EQ(minWidth, frontend::GameWindow::MinWidth);
    EXPECT_EQ(minHeight, frontend::GameWindow::MinHeight);
    SDL_SetWindowSize(sdlWindow, 100, 60);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_GE(w, frontend::GameWindow::MinWidth);
    EXPECT_GE(h, frontend::GameWindow::MinHeight);
}

TEST_F(SceneScreenshotTest, F11AndAltEnterSwitchFullscreenAndPlainEnterDoesNot)
{
    auto key = [&](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        window->HandleEvent(e);
    };
    ASSERT_FALSE(window->IsFullscreen());
    key(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(window->IsFullscreen());
    key(SDLK_RETURN, KMOD_NONE);
    EXPECT_TRUE(window->IsFullscreen()) << "Enter alone belongs to the game";
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(window->IsFullscreen());
}
