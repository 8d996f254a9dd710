// Cutting merged scenery into cells must keep every triangle, once, with its
// winding, and leave small meshes alone.
#include "frontend/MeshSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using engine::Vec3;
using frontend::MeshSplitter;

// A row of small triangles every `step` metres along x, with one that
// straddles a cell border.
std::shared_ptr<const engine::Mesh> Row(int count, float step)
{
    std::vector<Vec3> pos;
    std::vector<uint32_t> idx;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * step;
        const uint32_t b = static_cast<uint32_t>(pos.size());
        pos.insert(pos.end(), {{x, 0, 0}, {x + 1.0f, 0, 0}, {x, 0, 1.0f}});
        idx.insert(idx.end(), {b, b + 2, b + 1});
    }
    const uint32_t b = static_cast<uint32_t>(pos.size());
    pos.insert(pos.end(), {{47.0f, 0, 0}, {49.5f, 3.0f, 0}, {47.0f, 0, 1.0f}});
    idx.insert(idx.end(), {b, b + 2, b + 1});
    return std::make_shared<engine::Mesh>(pos, std::vector<Vec3>{}, std::vector<engine::Vec4>{}, std::vector<engine::Vec2>{}, idx);
}

std::map<std::array<uint32_t, 3>, int> Triangles(const std::vector<uint32_t>& idx, uint32_t first, uint32_t count)
{
    std::map<std::array<uint32_t, 3>, int> out;
    for (uint32_t i = first; i < first + count; i += 3)
        ++out[{idx[i], idx[i + 1], idx[i + 2]}];
    return out;
}

TEST(MeshSplitterTest, LargeMeshIsCutIntoCellsThatKeepEveryTriangleOnce)
{
    const auto mesh = Row(400, 1.0f);
    const MeshSplitter::Split split = frontend::MeshSplitter::Cut(mesh, 48.0f);
    ASSERT_NE(split.Mesh, nullptr);
    EXPECT_EQ(split.Mesh->Positions(), mesh->Positions());
    // The vertices are the source's own, not a second copy of them.
    EXPECT_EQ(split.Mesh->Positions().data(), mesh->Positions().data());
    EXPECT_EQ(split.Mesh->Uvs().data(), mesh->Uvs().data());
    EXPECT_EQ(split.Mesh->GetBounds().Min, mesh->GetBounds().Min);
    EXPECT_EQ(split.Mesh->GetBounds().Max, mesh->GetBounds().Max);
    EXPECT_GE(split.Pieces.size(), 8u);

    std::map<std::array<uint32_t, 3>, int> seen;
    uint32_t next = 0;
    for (const auto& p : split.Pieces) {
        // Back to back, so neighbouring cells can be drawn as one range.
        EXPECT_EQ(p.FirstIndex, next);
        next = p.FirstIndex + p.IndexCount;
        for (uint32_t i = p.FirstIndex; i < p.FirstIndex + p.IndexCount; ++i) {
            const Vec3& v = split.Mesh->Positions()[split.Mesh->Indices()[i]];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(v, p.LocalBounds.Min)) && glm::all(glm::lessThanEqual(v, p.LocalBounds.Max)))
                << "vertex outside its cell's bounds";
        }
        for (const auto& [t, n] : Triangles(split.Mesh->Indices(), p.FirstIndex, p.IndexCount))
            seen[t] += n;
    }
    EXPECT_EQ(next, mesh->Indices().size());
    EXPECT_EQ(seen, Triangles(mesh->Indices(), 0, static_cast<uint32_t>(mesh->Indices().size())));
}

TEST(MeshSplitterTest, SmallOrSparseMeshesStayWhole)
{
    for (const auto& mesh : {Row(10, 1.0f), Row(400, 0.2f)}) {
        const MeshSplitter::Split split = frontend::MeshSplitter::Cut(mesh, 48.0f);
        EXPECT_EQ(split.Mesh, nullptr);
        ASSERT_EQ(split.Pieces.size(), 1u);
        EXPECT_EQ(split.Pieces[0].IndexCount, mesh->Indices().size());
    }
}

} // namespace
