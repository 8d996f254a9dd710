// The interface's quads drawn in fewer runs than they come in: a quad joins
// an earlier run of its texture only past quads it does not overlap, so
// what is on top stays on top; and elements under grouping objects land
// where their rectangle transforms say.
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/GameWindow.h"
#include "frontend/UiRenderer.h"
#include "frontend/WindowOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr int Size = 64;

class UiBatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<frontend::GameWindow>(frontend::WindowOptions::Offscreen(Size, Size));
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
        ASSERT_TRUE(ui.Init(&error)) << error;
        rt.Screen().Width = Size;
        rt.Screen().Height = Size;
        canvas = &rt.CreateObject("Canvas");
        auto& c = canvas->AddComponent<engine::Canvas>();
        c.ScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
        canvas->AddComponent<engine::RectTransform>().Stretch();
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &target);
    }

    // An image at `where` (pixels, top-left origin), a plain colour or a picture tinted by it.
    SceneObject& Element(SceneObject& parent, const std::string& name, Rect where, Vec4 colour, const std::string& picture = "")
    {
        SceneObject& o = rt.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>().Place({0.0f, 0.0f}, {where.X, where.Y}, {where.Width, where.Height});
        auto& img = o.AddComponent<engine::Image>();
        img.Color = colour;
        img.SetPicture(picture);
        return o;
    }

    // Draws the interface on black; the pixels, top row first.
    std::vector<uint8_t> Draw()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.Render(rt, Size, Size);
        std::vector<uint8_t> px(static_cast<size_t>(Size) * Size * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    static std::array<int, 3> At(const std::vector<uint8_t>& px, int x, int y)
    {
        const size_t i = (static_cast<size_t>(Size - 1 - y) * Size + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    std::unique_ptr<frontend::GameWindow> window;
    frontend::UiRenderer ui;
    engine::Runtime rt;
    SceneObject* canvas = nullptr;
    GLuint target = 0;
    GLuint fbo = 0;
};

using Rgb = std::array<int, 3>;
const Vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
const Vec4 Green{0.0f, 1.0f, 0.0f, 1.0f};
const Vec4 Blue{0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(UiBatchingTest, AQuadJoinsAnEarlierRunOnlyPastWhatItDoesNotOverlap)
{
    // Colour, picture, colour: the second colour quad may be drawn with the
    // first only where the picture between them is not under it.
    struct Case {
        const char* Name;
        Rect Second;
        int DrawCalls;
    };
    const Case cases[] = {
        {"on the picture", {26, 26, 12, 12}, 3},
        {"touching the picture's edge", {4, 44, 12, 12}, 3},
        {"apart from it", {48, 2, 12, 12}, 2},
    };
    for (const Case& c : cases) {
        SceneObject& group = rt.CreateObject(c.Name, canvas);
        Element(group, "first", {2, 2, 12, 12}, Red);
        Element(group, "picture", {16, 16, 28, 28}, Green, "rounded");
        Element(group, "second", c.Second, Blue);
        const std::vector<uint8_t> px = Draw();
        EXPECT_EQ(ui.DrawCallsLastFrame(), c.DrawCalls) << c.Name;
        EXPECT_EQ(At(px, 8, 8), (Rgb{255, 0, 0})) << c.Name;
        EXPECT_EQ(At(px, 30, 20), (Rgb{0, 255, 0})) << c.Name;
        const int x = static_cast<int>(c.Second.X + c.Second.Width * 0.5f), y = static_cast<int>(c.Second.Y + c.Second.Height * 0.5f);
        EXPECT_EQ(At(px, x, y), (Rgb{0, 0, 255})) << c.Name << ": the later quad stays on top";
        group.SetActive(false);
    }
}

TEST_F(UiBatchingTest, ElementsUnderGroupingObjectsLandWhereTheirTransformsSay)
{
    // A laid out panel, a plain grouping object under it, and an element in
    // it anchored to the panel's right half, at a canvas scale of 2.
    canvas->GetComponent<engine::Canvas>()->ConstantScale = 2.0f;
    SceneObject& panel = rt.CreateObject("Panel", canvas);
    auto& pr = panel.AddComponent<engine::RectTransform>();
    pr.Place({0.5f, 0.5f}, {-2.0f, 1.0f}, {20.0f, 12.0f});
    SceneObject& grouping = rt.CreateObject("Grouping", &panel);
    SceneObject& inner = rt.CreateObject("Inner", &grouping);
    auto& ir = inner.AddComponent<engine::RectTransform>();
    ir.AnchorMin = {0.5f, 0.25f};
    ir.AnchorMax = {1.0f, 1.0f};
    ir.Pivot = {0.0f, 0.0f};
    ir.AnchoredPosition = {1.0f, 0.5f};
    ir.SizeDelta = {-3.0f, -2.0f};
    inner.AddComponent<engine::Image>().Color = Green;

    const Rect r = ir.ScreenRect();
    ASSERT_GT(r.Width, 6.0f);
    ASSERT_GT(r.Height, 6.0f);
    const std::vector<uint8_t> px = Draw();
    const int x0 = static_cast<int>(r.X), y0 = static_cast<int>(r.Y);
    const int x1 = static_cast<int>(r.X + r.Width), y1 = static_cast<int>(r.Y + r.Height);
    EXPECT_EQ(At(px, x0 + 1, y0 + 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(px, x1 - 2, y1 - 2), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(px, x0 - 2, y0 + 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(px, x1 + 1, y1 - 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(px, x0 + 1, y0 - 2), (Rgb{0, 0, 0}));
}

} // namespace
