// A frame target with several samples per pixel: a triangle's slanted edge
// comes out with part-covered pixels once resolved, and without samples
// every pixel is either inside or outside.
#include "frontend/EdgeSmoothing.h"
#include "frontend/FrameTarget.h"
#include "frontend/GameWindow.h"
#include "frontend/RenderQuality.h"
#include "frontend/ShaderProgram.h"
#include "frontend/WindowOptions.h"
#include "frontend/WorldPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Size = 64;

class FrameTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<frontend::GameWindow>(frontend::WindowOptions::Offscreen(Size, Size));
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
        ASSERT_TRUE(program.Build(R"(
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)",
                                  R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)",
                                  &error))
            << error;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The lower right half of the target, cut by a slanted line.
        const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 0.7f};
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }

    void TearDown() override
    {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }

    // Draws the white triangle on black into `target`.
    void DrawTriangle(frontend::FrameTarget& target)
    {
        target.Bind();
        glViewport(0, 0, target.Width(), target.Height());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program.Use();
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Pixels neither black nor white (red channel), and whether any is white.
    static int PartCovered(const std::vector<uint8_t>& px, bool* hasWhite)
    {
        int partial = 0;
        *hasWhite = false;
        for (size_t i = 0; i < px.size(); i += 4) {
            partial += px[i] > 8 && px[i] < 247 ? 1 : 0;
            *hasWhite = *hasWhite || px[i] >= 247;
        }
        return partial;
    }

    std::unique_ptr<frontend::GameWindow> window;
    frontend::ShaderProgram program;
    GLuint vao = 0;
    GLuint vbo = 0;
};

TEST_F(FrameTargetTest, SamplesSmoothAnEdgeAndOneSampleLeavesItHard)
{
    frontend::FrameTarget plain;
    ASSERT_TRUE(plain.Resize(Size, Size));
    EXPECT_FALSE(plain.IsMultisampled());
    DrawTriangle(plain);
    bool hasWhite = false;
    EXPECT_EQ(PartCovered(plain.ReadPixels(), &hasWhite), 0);
    EXPECT_TRUE(hasWhite);

    frontend::FrameTarget smooth;
    smooth.SetSamples(4);
    ASSERT_TRUE(smooth.Resize(Size, Size));
    ASSERT_TRUE(smooth.IsMultisampled()) << "the driver offers no multisampled buffers";
    DrawTriangle(smooth);
    // ReadPixels resolves the samples by itself.
    const std::vector<uint8_t> resolved = smooth.ReadPixels();
    // Along the edge, one pixel in each of its 64 rows or so is part covered.
    EXPECT_GT(PartCovered(resolved, &hasWhite), Size / 2);
    EXPECT_TRUE(hasWhite);
    // Resolving again without drawing changes nothing.
    smooth.Resolve();
    EXPECT_EQ(smooth.ReadPixels(), resolved);

    // Back to one sample: the buffers are remade at the next Resize.
    smooth.SetSamples(1);
    ASSERT_TRUE(smooth.Resize(Size, Size));
    EXPECT_FALSE(smooth.IsMultisampled());
    DrawTriangle(smooth);
    EXPECT_EQ(PartCovered(smooth.ReadPixels(), &hasWhite), 0);
}

TEST_F(FrameTargetTest, AMultisampledViewStretchesAndPresentsResolved)
{
    frontend::FrameTarget view;
    view.SetSamples(4);
    ASSERT_TRUE(view.Resize(Size / 2, Size / 2));
    DrawTriangle(view);
    // Stretched straight after drawing, without a Resolve of its own.
    frontend::FrameTarget whole;
    ASSERT_TRUE(whole.Resize(Size, Size));
    view.StretchInto(whole);
    bool hasWhite = false;
    EXPECT_GT(PartCovered(whole.ReadPixels(), &hasWhite), Size / 2);
    EXPECT_TRUE(hasWhite);

    // Presented to the window (resolved and scaled in one blit where the
    // driver can) and copied back: smooth too, and the same frame give or
    // take how the two ways filter along the edge.
    DrawTriangle(view);
    view.Present(Size, Size, true);
    frontend::FrameTarget copy;
    ASSERT_TRUE(copy.Resize(Size, Size));
    copy.CopyFromWindow(Size, Size);
    const std::vector<uint8_t> shown = copy.ReadPixels(), stretched = whole.ReadPixels();
    EXPECT_GT(PartCovered(shown, &hasWhite), Size / 2);
    EXPECT_TRUE(hasWhite);
    ASSERT_EQ(shown.size(), stretched.size());
    long difference = 0;
    for (size_t i = 0; i < shown.size(); i += 4)
        difference += std::abs(shown[i] - stretched[i]);
    EXPECT_LT(difference / static_cast<long>(Size * Size), 8);
}

// The triangle drawn twice at the same depth with a strict depth test, the
// colour cleared in between: a working depth buffer keeps the second draw
// out (no white), a missing one lets it through.
bool DepthHoldsBack(frontend::FrameTarget& target, frontend::ShaderProgram& program, GLuint vao)
{
    target.Bind();
    glViewport(0, 0, target.Width(), target.Height());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.Use();
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    const std::vector<uint8_t> px = target.ReadPixels();
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] > 8)
            return false;
    return !px.empty();
}

TEST_F(FrameTargetTest, TargetsSharingADepthBufferEachDepthTestAtTheirOwnSize)
{
    frontend::FrameTarget a, b, c;
    b.ShareDepthWith(a);
    c.ShareDepthWith(b);
    ASSERT_TRUE(a.Resize(Size, Size));
    ASSERT_TRUE(b.Resize(Size / 2, Size / 2));
    ASSERT_TRUE(c.Resize(Size, Size));
    // In turn, each at its size; a after b's smaller size has its own again.
    EXPECT_TRUE(DepthHoldsBack(a, program, vao));
    EXPECT_TRUE(DepthHoldsBack(b, program, vao));
    EXPECT_TRUE(DepthHoldsBack(a, program, vao));
    EXPECT_TRUE(DepthHoldsBack(c, program, vao));
    // A sharer freed and made again, and one drawn after the others went.
    ASSERT_TRUE(a.Resize(Size / 4, Size / 4));
    EXPECT_TRUE(DepthHoldsBack(a, program, vao));
    b.Resize(0, 0);
    c.Resize(0, 0);
    EXPECT_TRUE(DepthHoldsBack(a, program, vao));
    // With its depth buffer taken off, a target lets the second draw through.
    frontend::FrameTarget none;
    ASSERT_TRUE(none.Resize(Size, Size));
    none.Bind();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    EXPECT_FALSE(DepthHoldsBack(none, program, vao));
}

TEST_F(FrameTargetTest, SampleCountsAreKeptWithinWhatTheDriverOffers)
{
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    frontend::FrameTarget t;
    t.SetSamples(0);
    EXPECT_EQ(t.Samples(), 1);
    t.SetSamples(1 << 12);
    EXPECT_EQ(t.Samples(), std::max(1, static_cast<int>(most)));
    ASSERT_TRUE(t.Resize(8, 8));
    EXPECT_EQ(t.IsMultisampled(), most > 1);
}

TEST_F(FrameTargetTest, EdgeSmoothingSoftensTheEdgeAndKeepsFlatAreas)
{
    frontend::FrameTarget view, shown;
    ASSERT_TRUE(view.Resize(Size, Size));
    ASSERT_TRUE(shown.Resize(Size, Size));
    DrawTriangle(view);
    frontend::EdgeSmoothing smoothing;
    std::string error;
    ASSERT_TRUE(smoothing.Init(&error)) << error;
    shown.Bind();
    smoothing.Draw(view, Size, Size);
    const std::vector<uint8_t> px = shown.ReadPixels();
    bool hasWhite = false;
    EXPECT_GT(PartCovered(px, &hasWhite), Size / 2);
    EXPECT_TRUE(hasWhite);
    // Rows top first: the top left corner is outside the triangle, the
    // bottom right inside it, both far from the edge and left as they were.
    const auto red = [&](int x, int y) { return px[(static_cast<size_t>(y) * Size + x) * 4]; };
    EXPECT_EQ(red(2, 2), 0);
    EXPECT_EQ(red(Size - 3, Size - 3), 255);

    // Freed at a level that does not smooth, the pass builds itself again
    // when a level that does draws with it, and draws the same picture.
    smoothing.Free();
    frontend::FrameTarget again;
    ASSERT_TRUE(again.Resize(Size, Size));
    again.Bind();
    smoothing.Draw(view, Size, Size);
    EXPECT_EQ(again.ReadPixels(), px);
}

// Every level's world programs compile and link: each level builds its own
// shadow filter, detail tile and lighting into them.
TEST(WorldProgramsTest, BuildAtEveryQualityLevel)
{
    frontend::GameWindow window(frontend::WindowOptions::Offscreen(Size, Size));
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << error;
    for (frontend::QualityLevel level : {frontend::QualityLevel::Low, frontend::QualityLevel::Medium, frontend::QualityLevel::High}) {
        SCOPED_TRACE(frontend::RenderQuality::Name(level));
        const frontend::RenderQuality q = frontend::RenderQuality::Of(level);
        frontend::WorldPrograms programs;
        programs.SetQuality(q);
        EXPECT_EQ(programs.ShadowTaps(), q.ShadowTaps);
        EXPECT_EQ(programs.HasGroundDetail(), q.HasGroundDetail);
        EXPECT_TRUE(programs.Build(&error)) << error;
    }
}

// A change of level leaves the world with the programs that level draws
// with and no others: the rest (the per-pixel lit ones at Low, the per-vertex
// ones above it) and the driver's variants of them are deleted rather than
// kept for the rest of the run, every way between the levels.
TEST(WorldProgramsTest, AChangeOfLevelKeepsOnlyTheNewLevelsPrograms)
{
    frontend::GameWindow window(frontend::WindowOptions::Offscreen(Size, Size));
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << error;
    const auto livePrograms = [] {
        int n = 0;
        for (GLuint id = 1; id < 1024; ++id)
            n += glIsProgram(id) ? 1 : 0;
        return n;
    };
    const frontend::QualityLevel levels[] = {frontend::QualityLevel::Low, frontend::QualityLevel::Medium, frontend::QualityLevel::High};
    const int others = livePrograms();
    int built[3] = {};
    for (int i = 0; i < 3; ++i) {
        frontend::WorldPrograms programs;
        programs.SetQuality(frontend::RenderQuality::Of(levels[i]));
        ASSERT_TRUE(programs.Build(&error)) << error;
        built[i] = livePrograms() - others;
        EXPECT_GT(built[i], 0);
    }
    for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
            if (from == to)
                continue;
            SCOPED_TRACE(std::string(frontend::RenderQuality::Name(levels[from])) + " to " + frontend::RenderQuality::Name(levels[to]));
            frontend::WorldPrograms programs;
            programs.SetQuality(frontend::RenderQuality::Of(levels[from]));
            ASSERT_TRUE(programs.Build(&error)) << error;
            programs.SetQuality(frontend::RenderQuality::Of(levels[to]));
            EXPECT_EQ(livePrograms() - others, built[to]);
        }
    }
}

// A freed program is gone from GL and builds again.
TEST(WorldProgramsTest, AFreedShaderProgramIsDeletedAndBuildsAgain)
{
    frontend::GameWindow window(frontend::WindowOptions::Offscreen(Size, Size));
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << error;
    const char* vertex = "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    const char* fragment = "layout(location = 0) out vec4 oColor;\nuniform vec4 uTint;\nvoid main() { oColor = uTint; }\n";
    frontend::ShaderProgram program;
    ASSERT_TRUE(program.Build(vertex, fragment, &error)) << error;
    const GLuint id = program.Id();
    EXPECT_GE(program.Uniform("uTint"), 0);
    program.Free();
    EXPECT_EQ(program.Id(), 0u);
    EXPECT_FALSE(glIsProgram(id));
    program.Free();
    ASSERT_TRUE(program.Build(vertex, fragment, &error)) << error;
    EXPECT_NE(program.Id(), 0u);
    // Uniform locations are looked up in the new program, not remembered from the old.
    EXPECT_GE(program.Uniform("uTint"), 0);
}

} // namespace
