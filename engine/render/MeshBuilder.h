#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Builds low-poly meshes from simple shapes. Every Add takes a transform that
// places the shape inside the mesh; shapes are centred on their own origin
// unless said otherwise. New vertices take the current colour (SetColor).
// Faces are flat-shaded where a shape has edges and smooth on round shapes.
class MeshBuilder {
public:
    void SetColor(const Vec4& color) { color_ = color; }
    const Vec4& GetColor() const { return color_; }

    // A box of the given full size.
    MeshBuilder& AddBox(const Vec3& size, const Mat4& transform = Mat4(1.0f));
    // A cylinder along Y (full height), with caps. Lay it on its side for a wheel.
    MeshBuilder& AddCylinder(float radius, float height, int segments, const Mat4& transform = Mat4(1.0f));
    MeshBuilder& AddSphere(float radius, int rings, int segments, const Mat4& transform = Mat4(1.0f));
    // A flat grid in the XZ plane facing +Y, divided into cells; UVs span 0..1.
    MeshBuilder& AddPlane(const Vec2& size, int cellsX, int cellsZ, const Mat4& transform = Mat4(1.0f));
    // A grid of heights (row-major, Z rows of X samples) over size metres, starting at the origin corner.
    MeshBuilder& AddHeightGrid(const std::vector<float>& heights, int samplesX, int samplesZ, const Vec2& size,
                               const Mat4& transform = Mat4(1.0f));
    // Sweeps a cross-section along a path (at least two points). The profile's
    // X is sideways (to the right of the direction of travel) and its Y is up.
    // Each edge between two profile points becomes a strip that faces to the
    // left of the edge, walking from one point to the next: list an outline
    // clockwise (up the left side, over the top, down the right) and it faces
    // outwards. U runs along the profile (0..1), V along the path in metres / uvLength.
    MeshBuilder& AddProfileExtrusion(const std::vector<Vec3>& path, const std::vector<Vec2>& profile,
                                     float uvLength = 1.0f, const Mat4& transform = Mat4(1.0f));
    // A flat strip of a width along a path, facing up: roads.
    MeshBuilder& AddRibbon(const std::vector<Vec3>& path, float width, float uvLength = 1.0f,
                           const Mat4& transform = Mat4(1.0f));
    // A kerb-like block (width x height) running along a path, offset sideways from it.
    MeshBuilder& AddKerb(const std::vector<Vec3>& path, float sideOffset, float width, float height,
                         const Mat4& transform = Mat4(1.0f));
    // Appends another mesh (keeping its colours) placed by a transform.
    MeshBuilder& Merge(const Mesh& mesh, const Mat4& transform = Mat4(1.0f));
    MeshBuilder& Merge(const MeshBuilder& other, const Mat4& transform = Mat4(1.0f));

    size_t VertexCount() const { return positions_.size(); }
    size_t TriangleCount() const { return indices_.size() / 3; }
    std::shared_ptr<const Mesh> Build() const;

private:
    uint32_t AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Mat4& transform);
    // A quad a-b-c-d (in order round its edge). Triangles are wound to face the
    // way their vertex normals point, so callers need not care about order.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void Append(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, const std::vector<Vec4>& colors,
                const std::vector<Vec2>& uvs, const std::vector<uint32_t>& indices, const Mat4& transform);

    Vec4 color_{1.0f};
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> colors_;
    std::vector<Vec2> uvs_;
    std::vector<uint32_t> indices_;
};

} // namespace engine
