// Interface pictures and the 3D view on the rasteriser's fast path: the
// picture's level for the size it is shown at, pixels that keep their
// colours through the byte reordering, and the view stretched as a blit
// would stretch it.
#include "frontend/FrameTarget.h"
#include "frontend/GameWindow.h"
#include "frontend/PlainTexture.h"
#include "frontend/ViewStretch.h"
#include "frontend/WindowOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using frontend::TexturePyramid;

TEST(TexturePyramidLevel, PicksTheLevelNearestTheShownSize)
{
    struct Case {
        int Width, Height, Levels;
        float ShownWidth, ShownHeight;
        int Level;
    };
    const Case cases[] = {
        {128, 128, 4, 128, 128, 0},  // its own size
        {128, 128, 4, 400, 300, 0},  // enlarged: the largest
        {128, 128, 4, 92, 92, 0},    // shrunk less than 1.4 to one
        {128, 128, 4, 88, 88, 1},    // a little more: the half size is nearer
        {128, 128, 4, 64, 64, 1},
        {128, 128, 4, 44, 44, 2},
        {128, 128, 4, 3, 3, 3},      // tiny: the smallest there is
        {128, 128, 4, 0, 0, 3},      // nothing shown: still a level
        {128, 64, 3, 32, 64, 2},     // the more shrunk side decides
        {128, 128, 1, 8, 8, 0},      // one level only
        {0, 0, 4, 8, 8, 0},          // no picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(TexturePyramid::LevelFor(c.Width, c.Height, c.Levels, c.ShownWidth, c.ShownHeight), c.Level)
            << c.Width << "x" << c.Height << " shown " << c.ShownWidth << "x" << c.ShownHeight;
}

class PlainTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<frontend::GameWindow>(frontend::WindowOptions::Offscreen(64, 64));
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
    }

    // The pixels of a texture, read through a framebuffer, top row first as uploaded.
    static std::vector<uint8_t> ReadBack(GLuint texture, int width, int height)
    {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return px;
    }

    std::unique_ptr<frontend::GameWindow> window;
};

TEST_F(PlainTextureTest, PixelsKeepTheirColoursAndEveryHalvingIsKept)
{
    // Red, green, blue and half-transparent white.
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const GLuint id = frontend::PlainTexture::Upload(2, 2, px.data());
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ReadBack(id, 2, 2), px);
    glDeleteTextures(1, &id);

    std::vector<uint8_t> wide(64 * 32 * 4, 200);
    TexturePyramid pyramid;
    pyramid.Build(64, 32, wide.data(), 16);
    ASSERT_EQ(pyramid.Levels(), 3);   // 64x32, 32x16 and 16x8
    EXPECT_EQ(pyramid.Width(), 64);
    EXPECT_EQ(pyramid.Pick(64, 32), pyramid.Largest());
    const GLuint smallest = pyramid.Pick(16, 8);
    EXPECT_NE(smallest, pyramid.Largest());
    EXPECT_EQ(ReadBack(smallest, 16, 8), std::vector<uint8_t>(16 * 8 * 4, 200));
    pyramid.Free();
    EXPECT_FALSE(glIsTexture(smallest));
    EXPECT_EQ(pyramid.Pick(16, 8), 0u);
}

TEST_F(PlainTextureTest, TheViewStretchesAsAFilteredBlitDoes)
{
    // A quarter-size view with a different colour in each corner texel and
    // a sharp edge down the middle, stretched four times.
    frontend::FrameTarget view;
    ASSERT_TRUE(view.Resize(16, 16));
    view.Bind();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 16, 16);
    glClearColor(0.1f, 0.2f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(8, 0, 8, 16);
    glClearColor(0.9f, 0.6f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 1, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    frontend::FrameTarget blitted, drawn;
    ASSERT_TRUE(blitted.Resize(64, 64));
    ASSERT_TRUE(drawn.Resize(64, 64));
    view.StretchInto(blitted);
    frontend::ViewStretch stretch;
    std::string error;
    ASSERT_TRUE(stretch.Init(&error)) << error;
    drawn.Bind();
    stretch.Draw(view, 64, 64);

    const std::vector<uint8_t> a = blitted.ReadPixels(), b = drawn.ReadPixels();
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    EXPECT_LE(worst, 3);
    // Rows come top first: the red texel is at the bottom left, the edge is blended.
    const auto at = [&](int x, int y) { return &b[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_GT(at(0, 63)[0], 200);
    EXPECT_LT(at(0, 63)[2], 60);
    EXPECT_GT(at(10, 10)[2], 200);
    EXPECT_GT(at(60, 10)[0], 200);
    EXPECT_GT(at(32, 10)[1], at(10, 10)[1]);
    EXPECT_LT(at(32, 10)[1], at(60, 10)[1]);
}

} // namespace
