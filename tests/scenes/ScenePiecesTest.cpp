// The play scene's pieces when a map lacks one: a mesh missing where a
// builder expects one is reported with the object's path, and the builder
// goes on without tuning a renderer that is not there.
#include "engine/Check.h"
#include "engine/Runtime.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/ScenePieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using scenes::ScenePieces;

TEST(ScenePieces, ARendererIsFoundOnlyWhereThereIsAMeshAndAMissingOneIsReported)
{
    engine::Runtime rt;
    engine::SceneObject& env = rt.CreateObject("Env");
    engine::SceneObject& drawn = ScenePieces::WithMesh(env, "Roads", engine::MeshBuilder().AddBox({1, 1, 1}).Build(), ScenePieces::Paint("Road", {1, 1, 1, 1}));
    EXPECT_EQ(ScenePieces::Renderer(drawn), drawn.GetComponent<engine::MeshRenderer>());
    EXPECT_NE(ScenePieces::Renderer(drawn), nullptr);
    EXPECT_TRUE(rt.Log().Lines().empty());

    auto missing = [] {
        engine::Runtime here;
        engine::SceneObject& bare = ScenePieces::WithMesh(here.CreateObject("Env"), "Roads", nullptr, nullptr);
        const bool skipped = ScenePieces::Renderer(bare) == nullptr;
        const bool logged = std::any_of(here.Log().Lines().begin(), here.Log().Lines().end(),
                                        [](const std::string& line) { return line.find("Env/Roads has no mesh") != std::string::npos; });
        std::exit(skipped && logged ? 0 : 1);
    };
    const char* pattern = "Check failed: .*Env/Roads has no mesh to draw: test the mesh";
    if (engine::ChecksAbort())
        EXPECT_DEATH(missing(), pattern);
    else
        EXPECT_EXIT(missing(), ::testing::ExitedWithCode(0), pattern);
}

} // namespace
