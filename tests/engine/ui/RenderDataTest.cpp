/*
 * Checks the data handed to rendering: built meshes, terrain heights, the active render settings
 * and camera matrices. Shapes go through a MeshBuilder into a Mesh, whose counts, bounds and
 * winding are then compared with values worked out by hand. Two helpers test winding, one against
 * the stored normals and one against a centre point. The terrain, settings and camera tests need a
 * Runtime, since those components take their place and visibility from scene objects.
 */
#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Every normal is unit length and every triangle, wound counter-clockwise,
// faces the way its vertices' normals point.
void ExpectSaneFaces(const Mesh& m, const std::string& what)
{
    // Checked first because the loop below reads indices in threes. A failed ASSERT leaves just
    // this helper, and the calling test carries on.
    ASSERT_EQ(m.Indices().size() % 3, 0u) << what;
    for (const Vec3& n : m.Normals())
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
    for (size_t i = 0; i < m.Indices().size(); i += 3) {
        uint32_t a = m.Indices()[i], b = m.Indices()[i + 1], c = m.Indices()[i + 2];
        const auto& p = m.Positions();
        // The cross product's direction follows the winding and its length does not matter, as
        // just the sign is tested. A triangle with no area gives zero and passes.
        Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        Vec3 n = m.Normals()[a] + m.Normals()[b] + m.Normals()[c];
        ASSERT_GE(glm::dot(face, n), 0.0f) << what << " triangle " << i / 3;
    }
}

// For a convex shape round the origin, every face also points away from it.
void ExpectOutward(const Mesh& m, const Vec3& centre, const std::string& what)
{
    // The centre may be any point inside the shape, so moved shapes can be tested too. Each face's
    // direction is compared with the line from that point to the triangle's middle, which works
    // for convex shapes alone.
    for (size_t i = 0; i < m.Indices().size(); i += 3) {
        const auto& p = m.Positions();
        Vec3 pa = p[m.Indices()[i]], pb = p[m.Indices()[i + 1]], pc = p[m.Indices()[i + 2]];
        Vec3 face = glm::cross(pb - pa, pc - pa);
        ASSERT_GE(glm::dot(face, (pa + pb + pc) / 3.0f - centre), 0.0f) << what << " triangle " << i / 3;
    }
}

} // namespace

TEST(MeshBuilder, ShapesHaveTheRightCountsBoundsAndOutwardFaces)
{
    struct Case {
        std::string Name;
        std::function<void(MeshBuilder&)> Add;
        size_t Vertices, Triangles;
        Vec3 Min, Max;
    };
    // Counts follow from vertices that are not shared across hard edges or texture seams. A box
    // has 6 faces of 4 vertices. A 12-sided cylinder has two side rings of 13, the first column
    // repeated, and two caps of 13 plus a centre. An 8 by 16 sphere has 9 rows of 17, with single
    // triangles at the poles and pairs in the 6 bands between.
    const Case cases[] = {
        {"box", [](MeshBuilder& b) { b.AddBox({2, 4, 6}); }, 24, 12, {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", [](MeshBuilder& b) { b.AddCylinder(0.5f, 0.3f, 12); }, 2 * 13 + 2 * 14, 12 * 2 + 12 * 2,
         {-0.5f, -0.15f, -0.5f}, {0.5f, 0.15f, 0.5f}},
        {"sphere", [](MeshBuilder& b) { b.AddSphere(2.0f, 8, 16); }, 9 * 17, 16 * 2 + 16 * 6 * 2, {-2, -2, -2}, {2, 2, 2}},
        {"wheel on its side, moved", [](MeshBuilder& b) {
             // The rightmost matrix applies first: the cylinder's axis turns from Y to X, and then
             // it moves. Its 0.3 height becomes x from 2.85 to 3.15, and its radius gives y from 0
             // to 1.
             Mat4 m = glm::translate(Mat4(1.0f), Vec3(3, 0.5f, 0)) * glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
             b.AddCylinder(0.5f, 0.3f, 12, m);
         }, 54, 48, {2.85f, 0.0f, -0.5f}, {3.15f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.Add(b);
        auto mesh = b.Build();
        EXPECT_EQ(mesh->VertexCount(), c.Vertices) << c.Name;
        EXPECT_EQ(mesh->TriangleCount(), c.Triangles) << c.Name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->GetBounds().Min[k], c.Min[k], 1e-4f) << c.Name;
            EXPECT_NEAR(mesh->GetBounds().Max[k], c.Max[k], 1e-4f) << c.Name;
        }
        ExpectSaneFaces(*mesh, c.Name);
        ExpectOutward(*mesh, mesh->GetBounds().Center(), c.Name);
    }
}

TEST(Mesh, DropsBrokenTrianglesKeepsNoSpareRoomAndSharesVerticesWithAReindexedCopy)
{
    std::vector<Vec3> positions;
    // Leaves the source with far more room than its four vertices, so that the capacity check
    // below means something.
    positions.reserve(64);
    positions.insert(positions.end(), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 1}});
    // A triangle naming a vertex that is not there, and a stray index.
    std::vector<uint32_t> indices = {0, 1, 2, 1, 3, 9, 2, 1, 3, 0};
    // Read in threes, the indices give 0 1 2, then 1 3 9, which is dropped as there are just four
    // vertices, then 2 1 3, and a lone 0 that is dropped as well.
    const Mesh mesh(positions, {}, {}, {}, indices);
    EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh.Positions().capacity(), 4u);
    EXPECT_EQ(mesh.Indices().capacity(), 6u);
    // Omitted normals are filled in as straight up, not derived from the faces: the first
    // triangle's own cross product points down.
    EXPECT_EQ(mesh.Normals(), std::vector<Vec3>(4, Vec3(0, 1, 0)));
    EXPECT_EQ(mesh.GetBounds().Max, Vec3(1, 2, 1));

    const Mesh reordered(mesh, {2, 1, 3, 0, 1, 2, 0, 1, 7});
    EXPECT_EQ(reordered.Indices(), (std::vector<uint32_t>{2, 1, 3, 0, 1, 2}));
    // Equal addresses, not equal contents, show that the copy shares the vertex data and owns just
    // its indices.
    EXPECT_EQ(reordered.Positions().data(), mesh.Positions().data());
    EXPECT_EQ(reordered.Colors().data(), mesh.Colors().data());
    EXPECT_EQ(reordered.VertexCount(), 4u);
    EXPECT_EQ(reordered.GetBounds().Min, mesh.GetBounds().Min);
    EXPECT_EQ(reordered.GetBounds().Max, mesh.GetBounds().Max);
}

TEST(MeshBuilder, RoadRibbonFacesUpAndKeepsItsWidthRoundACorner)
{
    std::vector<Vec3> path{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    MeshBuilder b;
    b.AddRibbon(path, 6.0f, 5.0f);
    auto road = b.Build();
    EXPECT_EQ(road->TriangleCount(), 4u);
    ExpectSaneFaces(*road, "road");
    for (const Vec3& n : road->Normals())
        EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    // Going +Z the right-hand edge is at +X; the mitred corner stays 3 m from both legs.
    EXPECT_NEAR(road->GetBounds().Min.x, -3.0f, 1e-4f);
    // The second leg runs along z = 10, and half of the 6 m width puts its outer edge at 13.
    EXPECT_NEAR(road->GetBounds().Max.z, 13.0f, 1e-4f);
    EXPECT_NEAR(road->Uvs().back().y, 4.0f, 1e-4f) << "20 m of road at 5 m per repeat";

    MeshBuilder k;
    // The last argument is the height above the path, which lies at y = 0 here.
    k.AddKerb(path, 3.2f, 0.4f, 0.2f);
    auto kerb = k.Build();
    EXPECT_EQ(kerb->TriangleCount(), 12u);
    ExpectSaneFaces(*kerb, "kerb");
    EXPECT_NEAR(kerb->GetBounds().Max.y, 0.2f, 1e-5f);
}

TEST(MeshBuilder, MergeTransformsKeepsColoursAndFixesMirroredWinding)
{
    MeshBuilder part;
    part.SetColor({1, 0, 0, 1});
    part.AddBox({1, 1, 1});
    MeshBuilder bus;
    bus.SetColor({0, 0, 1, 1});
    bus.AddBox({2, 2, 10});
    bus.Merge(part, glm::translate(Mat4(1.0f), Vec3(0, 2, 0)));
    // Scaling x by -1 reverses the winding of every triangle, so Merge has to swap it back;
    // otherwise the face check at the end fails. This also merges a finished mesh, where the line
    // before merged a builder.
    bus.Merge(*part.Build(), glm::scale(glm::translate(Mat4(1.0f), Vec3(3, 0, 0)), Vec3(-1, 1, 1)));
    auto mesh = bus.Build();
    EXPECT_EQ(mesh->VertexCount(), 72u);
    EXPECT_NEAR(mesh->GetBounds().Max.y, 2.5f, 1e-5f);
    EXPECT_NEAR(mesh->GetBounds().Max.x, 3.5f, 1e-5f);
    EXPECT_EQ(mesh->Colors()[0], Vec4(0, 0, 1, 1));
    // Merged vertices are appended, so index 24 is the first one after the bus's own box.
    EXPECT_EQ(mesh->Colors()[24], Vec4(1, 0, 0, 1));
    ExpectSaneFaces(*mesh, "merged");
}

TEST(Mesh, DropsTrianglesWithIndicesPastTheVertices)
{
    // The second triangle names vertex 7 of three and is dropped whole, while all the vertices
    // stay.
    Mesh m({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {}, {}, {0, 2, 1, 0, 1, 7});
    EXPECT_EQ(m.TriangleCount(), 1u);
    EXPECT_EQ(m.Normals().size(), 3u);
}

TEST(Terrain, SamplesBilinearlyFromItsCornerAndClampsOutside)
{
    Runtime rt;
    SceneObject& o = rt.CreateObject("Terrain");
    o.GetTransform().LocalPosition = {100, 5, 200};
    auto& t = o.AddComponent<Terrain>();
    // 3x3 samples over 20 m: a sample every 10 m.
    ASSERT_TRUE(t.SetHeights(3, {20, 20}, {0, 0, 0, 0, 4, 0, 0, 8, 0}));
    // The object's position is the terrain's corner and its y is added to each height. Here the
    // point falls on the middle sample: 4 + 5 = 9. At x = 105 it lies halfway between 0 and 4,
    // giving 2 + 5 = 7.
    EXPECT_FLOAT_EQ(t.SampleHeight(110, 210), 9.0f);
    EXPECT_FLOAT_EQ(t.SampleHeight(105, 210), 7.0f);
    EXPECT_FLOAT_EQ(t.SampleHeight(110, 215), 11.0f);
    EXPECT_FLOAT_EQ(t.SampleHeight(105, 215), 5.0f + (2.0f + 4.0f) / 2.0f);
    EXPECT_FLOAT_EQ(t.SampleHeight(110, 1000), 13.0f) << "clamped to the far edge";
    EXPECT_FLOAT_EQ(t.SampleHeight(-50, -50), 5.0f);

    int v = t.Version();
    // Two values cannot fill a 3 by 3 grid, so the call is refused and the version stays put. The
    // nine vertices at the end show that the old grid survived.
    EXPECT_FALSE(t.SetHeights(3, {20, 20}, {1, 2}));
    EXPECT_EQ(t.Version(), v);
    t.SetLayers({{"Snow", Texture::Make("Snow", TextureKind::Snow, Vec4(1)), Vec4(1)}});
    EXPECT_GT(t.Version(), v);
    EXPECT_EQ(t.BuildMesh()->VertexCount(), 9u);
}

TEST(RenderSettings, OfFindsTheActiveOneOrMakesOne)
{
    Runtime rt;
    SceneObject& hidden = rt.CreateObject("Hidden");
    hidden.AddComponent<RenderSettings>();
    hidden.SetActive(false);
    // The hidden object's settings do not count, so a new object is made. The second call must
    // find that one again instead of making another.
    RenderSettings& made = RenderSettings::Of(rt);
    EXPECT_EQ(made.Owner().Name, "RenderSettings");
    EXPECT_EQ(&RenderSettings::Of(rt), &made);
    ASSERT_NE(made.SkyMaterial, nullptr);
    made.SetSkyMaterial(Sky::Make("Snow"));
    EXPECT_EQ(RenderSettings::Of(rt).SkyMaterial->Name, "Snow");

    Runtime other;
    auto& placed = other.CreateObject("Lighting").AddComponent<RenderSettings>();
    EXPECT_EQ(&RenderSettings::Of(other), &placed);
}

TEST(Camera, ActiveCameraIsTheHighestPriorityOneThatIsShown)
{
    Runtime rt;
    auto& menu = rt.CreateObject("MenuCamera").AddComponent<Camera>();
    SceneObject& bus = rt.CreateObject("Bus");
    auto& chase = bus.CreateChild("ChaseCamera").AddComponent<Camera>();
    chase.Priority = 10;
    EXPECT_EQ(Camera::ActiveCamera(rt), &chase);
    // Hiding the parent hides the camera under it, whatever its priority.
    bus.SetActive(false);
    EXPECT_EQ(Camera::ActiveCamera(rt), &menu);
    menu.SetEnabled(false);
    // Callers must be ready for null when no camera is shown.
    EXPECT_EQ(Camera::ActiveCamera(rt), nullptr);
}

TEST(Camera, MatricesPutTheWorldsRightOnTheRightOfTheScreen)
{
    Runtime rt;
    SceneObject& o = rt.CreateObject("Camera");
    o.GetTransform().LocalPosition = {0, 2, -10};
    auto& cam = o.AddComponent<Camera>();
    // The point is 10 units ahead of the camera, 3 to its right and at its own height, so it
    // should land right of centre and exactly on the middle line. A flipped handedness would make
    // x negative.
    Vec4 clip = cam.ProjectionMatrix(16.0f / 9.0f) * cam.ViewMatrix() * Vec4(3, 2, 0, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_GT(ndc.x, 0.0f);
    EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}
