// Far batches hidden by what is in front are left out until their box
// shows again; a cut draws everything. Real queries on the software
// rasteriser: "in front" is the depth buffer, cleared near or far.
#include "frontend/DrawItem.h"
#include "frontend/FrameTarget.h"
#include "frontend/GameWindow.h"
#include "frontend/OcclusionCulling.h"
#include "frontend/ShaderProgram.h"
#include "frontend/WindowOptions.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>

namespace {

using engine::Vec3;
using frontend::OcclusionCulling;

constexpr int Size = 64;

class OcclusionCullingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<frontend::GameWindow>(frontend::WindowOptions::Offscreen(Size, Size));
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
        ASSERT_TRUE(target.Resize(Size, Size));
        ASSERT_TRUE(culling.Init(&error)) << error;
        culling.SetEnabled(true);
        // The batch itself: a quad in the middle of the view, half way in depth.
        ASSERT_TRUE(quad.Build("void main() { vec2 c[4] = vec2[4](vec2(-0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5));"
                               " gl_Position = vec4(c[gl_VertexID], 0.0, 1.0); }",
                               "layout(location = 0) out vec4 oColor; void main() { oColor = vec4(1.0); }", &error))
            << error;
        glGenVertexArrays(1, &vao);
        item.Owner = &item;
        batch.First = &item;
        batch.Count = 1;
        batch.SortDistance = 100.0f;
        batch.BoxMin = Vec3(-5.0f, -5.0f, -110.0f);
        batch.BoxMax = Vec3(5.0f, 5.0f, -100.0f);
        viewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.5f, 1000.0f) *
                         glm::lookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, -1.0f), Vec3(0.0f, 1.0f, 0.0f));
    }

    void TearDown() override { glDeleteVertexArrays(1, &vao); }

    // One frame with the view blocked (the depth buffer nearer than
    // anything) or open; true if the batch was drawn.
    bool Frame(bool isBlocked, bool isContinuing = true)
    {
        target.Bind();
        glViewport(0, 0, Size, Size);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClearDepth(isBlocked ? 0.0 : 1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        culling.BeginFrame(isContinuing, viewProjection);
        const bool isDrawn = culling.BeginDraw(batch);
        if (isDrawn) {
            quad.Use();
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            culling.EndDraw();
        }
        culling.EndFrame();
        // The results are in by the next frame (a running game does not wait).
        glFinish();
        return isDrawn;
    }

    std::unique_ptr<frontend::GameWindow> window;
    frontend::FrameTarget target;
    OcclusionCulling culling;
    frontend::ShaderProgram quad;
    GLuint vao = 0;
    frontend::DrawItem item;
    frontend::MeshBatch batch;
    engine::Mat4 viewProjection{1.0f};
};

TEST_F(OcclusionCullingTest, AHiddenBatchIsLeftOutUntilItsBoxShowsAndACutDrawsIt)
{
    EXPECT_TRUE(Frame(true)) << "nothing is known yet: drawn, and tested";
    EXPECT_FALSE(Frame(true)) << "no pixel passed: left out";
    EXPECT_FALSE(Frame(true)) << "its box is still hidden";
    EXPECT_EQ(culling.HiddenLastFrame(), 1);
    // The view opens: the box is drawn this frame, the batch the next.
    EXPECT_FALSE(Frame(false));
    EXPECT_TRUE(Frame(false));
    EXPECT_TRUE(Frame(false));
    // Hidden again: a batch that was seen is tested again within a few
    // frames (not every frame), and left out from the frame after.
    int drawn = 0;
    while (drawn < OcclusionCulling::RetestSeenAfterFrames + 6 && Frame(true))
        ++drawn;
    EXPECT_GE(drawn, OcclusionCulling::RetestSeenAfterFrames - 2);
    EXPECT_LT(drawn, OcclusionCulling::RetestSeenAfterFrames + 6);
    EXPECT_FALSE(Frame(true));
    // A cut draws everything in its frame.
    EXPECT_TRUE(Frame(true, false));
}

TEST_F(OcclusionCullingTest, NearInstancedOrReturningBatchesAreDrawnAndOffDrawsEverything)
{
    Frame(true);
    ASSERT_FALSE(Frame(true));
    // A frame without the batch (out of view): on its return it is drawn.
    culling.BeginFrame(true, viewProjection);
    culling.EndFrame();
    EXPECT_TRUE(Frame(true));
    EXPECT_FALSE(Frame(true));

    batch.SortDistance = OcclusionCulling::NearestDistance - 1.0f;
    EXPECT_TRUE(Frame(true)) << "near batches are never tested";
    EXPECT_TRUE(Frame(true));

    batch.SortDistance = 100.0f;
    batch.Count = 3;
    EXPECT_TRUE(Frame(true)) << "instanced batches are never tested";
    EXPECT_TRUE(Frame(true));
    batch.Count = 1;

    culling.SetEnabled(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Frame(true)) << "frame " << i;
}

} // namespace
