/*
 * Collects simple shapes into parallel vertex arrays and one index list, then copies them into a
 * Mesh. Shape methods add vertices through AddVertex, which applies the transform, and join them
 * through AddTriangle, which turns each triangle to agree with its normals. Ribbons and kerbs are
 * just profiles handed to AddProfileExtrusion. Merging goes through Append instead, which starts
 * from the source's own winding. The four vertex arrays must stay the same length, since one index
 * reads them all.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// The inverse transpose keeps a normal perpendicular to its surface under uneven scaling, and
// cutting to 3x3 drops the translation. A zero-length result becomes straight up instead of
// dividing by zero.
Vec3 TransformNormal(const Mat4& m, const Vec3& n)
{
    Vec3 t = glm::mat3(glm::transpose(glm::inverse(m))) * n;
    float len = glm::length(t);
    return len > 0.0f ? t / len : Vec3(0, 1, 0);
}

} // namespace

uint32_t MeshBuilder::AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Mat4& transform)
{
    positions_.push_back(Vec3(transform * Vec4(p, 1.0f)));
    normals_.push_back(TransformNormal(transform, n));
    colors_.push_back(color_);
    uvs_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
}

// The corners must already be added, as they are read back here after their transform; a mirroring
// transform therefore needs no special case. If the cross product points against the summed
// normals, swapping two corners turns the triangle round. A zero dot product leaves the order as
// given.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    Vec3 wanted = normals_[a] + normals_[b] + normals_[c];
    if (glm::dot(face, wanted) < 0.0f)
        std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

MeshBuilder& MeshBuilder::AddBox(const Vec3& size, const Mat4& transform)
{
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Four new vertices per face, 24 in all, since a corner shared by three faces would have only
    // one normal for them. For size (2, 4, 6) the +X face has its centre at (1, 0, 0) and its
    // first corner at (1, -2, -3).
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        const Vec3 c = n * h;
        const Vec3 du = u * h, dv = v * h;
        uint32_t a = AddVertex(c - du - dv, n, {0, 0}, transform);
        uint32_t b = AddVertex(c + du - dv, n, {1, 0}, transform);
        uint32_t cc = AddVertex(c + du + dv, n, {1, 1}, transform);
        uint32_t d = AddVertex(c - du + dv, n, {0, 1}, transform);
        AddQuad(a, b, cc, d);
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(float radius, float height, int segments, const Mat4& transform)
{
    segments = std::max(3, segments);
    const float hy = height * 0.5f;
    const uint32_t side = static_cast<uint32_t>(positions_.size());
    // One column more than there are segments: the last repeats the first position but has u = 1,
    // so the texture does not run backwards across the closing strip. Each column adds its bottom
    // vertex, then its top one.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 n(std::cos(a), 0.0f, std::sin(a));
        float u = static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(n * radius + Vec3(0, -hy, 0), n, {u, 0}, transform);
        AddVertex(n * radius + Vec3(0, hy, 0), n, {u, 1}, transform);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        AddQuad(side + 2 * i, side + 2 * i + 2, side + 2 * i + 3, side + 2 * i + 1);
    // The caps get vertices of their own because their normals point along Y, not outwards as on
    // the side. Their UVs cut a disc out of the texture, with the rim at radius 0.5 round (0.5,
    // 0.5).
    for (float sign : {-1.0f, 1.0f}) {
        Vec3 n(0, sign, 0);
        uint32_t centre = AddVertex(Vec3(0, sign * hy, 0), n, {0.5f, 0.5f}, transform);
        for (int i = 0; i <= segments; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            Vec2 c(std::cos(a), std::sin(a));
            AddVertex(Vec3(c.x * radius, sign * hy, c.y * radius), n, c * 0.5f + 0.5f, transform);
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
            AddTriangle(centre, centre + 1 + i, centre + 2 + i);
    }
    return *this;
}

// Rows run from the +Y pole to the -Y pole, each with a repeated vertex at the seam: 4 rings of 8
// segments give 5 x 9 = 45 vertices and 8 + 16 + 16 + 8 = 48 triangles.
MeshBuilder& MeshBuilder::AddSphere(float radius, int rings, int segments, const Mat4& transform)
{
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r <= rings; ++r) {
        float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float az = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n(std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az));
            AddVertex(n * radius, n,
                      {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)},
                      transform);
        }
    }
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + r * row + s, b = a + 1, c = a + row + 1, d = a + row;
            // The rings at the poles shrink to a point: one triangle per cell there.
            if (r == 0)
                AddTriangle(a, c, d);
            else if (r == static_cast<uint32_t>(rings) - 1)
                AddTriangle(a, b, d);
            else
                AddQuad(a, b, c, d);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddPlane(const Vec2& size, int cellsX, int cellsZ, const Mat4& transform)
{
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            Vec2 uv(static_cast<float>(x) / static_cast<float>(cellsX), static_cast<float>(z) / static_cast<float>(cellsZ));
            AddVertex(Vec3((uv.x - 0.5f) * size.x, 0.0f, (uv.y - 0.5f) * size.y), Vec3(0, 1, 0), uv, transform);
        }
    const uint32_t row = static_cast<uint32_t>(cellsX + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cellsZ); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cellsX); ++x) {
            uint32_t a = base + z * row + x;
            AddQuad(a, a + 1, a + row + 1, a + row);
        }
    return *this;
}

MeshBuilder& MeshBuilder::AddHeightGrid(const std::vector<float>& heights, int samplesX, int samplesZ, const Vec2& size,
                                        const Mat4& transform)
{
    if (samplesX < 2 || samplesZ < 2 || heights.size() < static_cast<size_t>(samplesX) * samplesZ)
        return *this;
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, samplesX - 1);
        z = std::clamp(z, 0, samplesZ - 1);
        return heights[static_cast<size_t>(z) * samplesX + x];
    };
    const float dx = size.x / static_cast<float>(samplesX - 1);
    const float dz = size.y / static_cast<float>(samplesZ - 1);
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    for (int z = 0; z < samplesZ; ++z)
        for (int x = 0; x < samplesX; ++x) {
            // The normal comes from the slope between the neighbours on either side: heights 0 and
            // 2 with dx = 1 give x = (0 - 2) / 2 = -1, leaning away from the rise at 45 degrees.
            Vec3 n = glm::normalize(Vec3((h(x - 1, z) - h(x + 1, z)) / (2.0f * dx), 1.0f,
                                         (h(x, z - 1) - h(x, z + 1)) / (2.0f * dz)));
            AddVertex(Vec3(static_cast<float>(x) * dx, h(x, z), static_cast<float>(z) * dz), n,
                      Vec2(static_cast<float>(x) * dx, static_cast<float>(z) * dz), transform);
        }
    const uint32_t row = static_cast<uint32_t>(samplesX);
    for (uint32_t z = 0; z + 1 < static_cast<uint32_t>(samplesZ); ++z)
        for (uint32_t x = 0; x + 1 < row; ++x) {
            uint32_t a = base + z * row + x;
            AddQuad(a, a + 1, a + row + 1, a + row);
        }
    return *this;
}

// First works out a sideways and an up direction for each path point, then lays one strip of quads
// per profile edge along the whole path. The two ends are left open.
MeshBuilder& MeshBuilder::AddProfileExtrusion(const std::vector<Vec3>& path, const std::vector<Vec2>& profile,
                                              float uvLength, const Mat4& transform)
{
    if (path.size() < 2 || profile.size() < 2)
        return *this;
    if (!(uvLength > 0.0f))
        uvLength = 1.0f;
    const Vec3 up(0, 1, 0);
    const size_t n = path.size();

    // A frame per path point: sideways and up, with a mitre so corners keep their width.
    std::vector<Vec3> right(n), localUp(n);
    std::vector<float> mitre(n, 1.0f), along(n, 0.0f);
    // Up cross direction gives +X for travel along +Z. A vertical direction has no sideways, so +X
    // stands in.
    auto sideOf = [&](Vec3 dir) {
        Vec3 r = glm::cross(up, dir);
        float len = glm::length(r);
        return len > 1e-6f ? r / len : Vec3(1, 0, 0);
    };
    // The tangent averages the unit directions in and out, so a long segment does not outweigh a
    // short one; the end points use their single segment. A full U-turn cancels to zero, and then
    // the outgoing direction is taken.
    for (size_t i = 0; i < n; ++i) {
        Vec3 prev = i > 0 ? path[i] - path[i - 1] : path[1] - path[0];
        Vec3 next = i + 1 < n ? path[i + 1] - path[i] : prev;
        Vec3 pd = glm::length(prev) > 1e-6f ? glm::normalize(prev) : Vec3(0, 0, 1);
        Vec3 nd = glm::length(next) > 1e-6f ? glm::normalize(next) : pd;
        Vec3 tangent = pd + nd;
        tangent = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : nd;
        right[i] = sideOf(tangent);
        localUp[i] = glm::normalize(glm::cross(tangent, right[i]));
        // At a corner the sideways offset must grow by 1 / cos(half the turn) to keep the width: a
        // 90 degree corner gives 1 / 0.707 = 1.41. The floor of 0.5 caps this at 2, or sharp bends
        // would shoot out long spikes.
        mitre[i] = 1.0f / std::max(0.5f, glm::dot(right[i], sideOf(pd)));
        if (i > 0)
            along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    }

    float profileLength = 0.0f;
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        profileLength += glm::length(profile[k + 1] - profile[k]);
    if (profileLength <= 0.0f)
        profileLength = 1.0f;

    float u0 = 0.0f;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vec2 p0 = profile[k], p1 = profile[k + 1];
        Vec2 e = p1 - p0;
        float len = glm::length(e);
        if (len <= 0.0f)
            continue;
        Vec2 n2 = Vec2(-e.y, e.x) / len;   // the edge's left side
        float u1 = u0 + len / profileLength;
        // Each edge has its own vertices, so neighbouring strips meet in a hard crease, while
        // along the path the quads of a strip share them and shade smoothly.
        const uint32_t base = static_cast<uint32_t>(positions_.size());
        for (size_t i = 0; i < n; ++i) {
            Vec3 normal = right[i] * n2.x + localUp[i] * n2.y;
            float v = along[i] / uvLength;
            AddVertex(path[i] + right[i] * (p0.x * mitre[i]) + localUp[i] * p0.y, normal, {u0, v}, transform);
            AddVertex(path[i] + right[i] * (p1.x * mitre[i]) + localUp[i] * p1.y, normal, {u1, v}, transform);
        }
        for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(n); ++i) {
            uint32_t a = base + 2 * i;
            AddQuad(a, a + 1, a + 3, a + 2);
        }
        u0 = u1;
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddRibbon(const std::vector<Vec3>& path, float width, float uvLength, const Mat4& transform)
{
    // Listed from left to right, so the edge's left side is up; reversed, the strip would face
    // down.
    std::vector<Vec2> profile{{-width * 0.5f, 0.0f}, {width * 0.5f, 0.0f}};
    return AddProfileExtrusion(path, profile, uvLength, transform);
}

MeshBuilder& MeshBuilder::AddKerb(const std::vector<Vec3>& path, float sideOffset, float width, float height,
                                  const Mat4& transform)
{
    // Three edges, with no underside. An offset of 3.1 and a width of 0.2 cover 3.0 to 3.2 to the
    // right of the path; a negative offset goes to the left.
    float x0 = sideOffset - width * 0.5f, x1 = sideOffset + width * 0.5f;
    std::vector<Vec2> profile{{x0, 0.0f}, {x0, height}, {x1, height}, {x1, 0.0f}};
    return AddProfileExtrusion(path, profile, 1.0f, transform);
}

// Missing normals, colours and UVs become up, the current colour and zero. Triangles go straight
// to the index list, shifted by base, without AddTriangle's check against the normals; indices
// left over after the last whole triangle are dropped.
void MeshBuilder::Append(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<Vec4>& colors, const std::vector<Vec2>& uvs,
                         const std::vector<uint32_t>& indices, const Mat4& transform)
{
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    const glm::mat3 normalMatrix = glm::mat3(glm::transpose(glm::inverse(transform)));
    for (size_t i = 0; i < positions.size(); ++i) {
        positions_.push_back(Vec3(transform * Vec4(positions[i], 1.0f)));
        Vec3 nn = normalMatrix * (i < normals.size() ? normals[i] : Vec3(0, 1, 0));
        normals_.push_back(glm::length(nn) > 0.0f ? glm::normalize(nn) : Vec3(0, 1, 0));
        colors_.push_back(i < colors.size() ? colors[i] : color_);
        uvs_.push_back(i < uvs.size() ? uvs[i] : Vec2(0.0f));
    }
    // A mirroring transform turns the faces inside out; swap the winding back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = base + indices[i], b = base + indices[i + 1], c = base + indices[i + 2];
        if (mirrored)
            std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
    }
}

MeshBuilder& MeshBuilder::Merge(const Mesh& mesh, const Mat4& transform)
{
    Append(mesh.Positions(), mesh.Normals(), mesh.Colors(), mesh.Uvs(), mesh.Indices(), transform);
    return *this;
}

MeshBuilder& MeshBuilder::Merge(const MeshBuilder& other, const Mat4& transform)
{
    // Appending the arrays to themselves would grow the very list being looped over, so the loop
    // would never reach its end; a copy is merged instead.
    if (&other == this) {
        MeshBuilder copy = other;
        return Merge(copy, transform);
    }
    Append(other.positions_, other.normals_, other.colors_, other.uvs_, other.indices_, transform);
    return *this;
}

// The arrays are copied, so the builder can go on adding and build again without touching earlier
// meshes.
std::shared_ptr<const Mesh> MeshBuilder::Build() const
{
    return std::make_shared<const Mesh>(positions_, normals_, colors_, uvs_, indices_);
}

} // namespace engine
