/*
 * Collects faces in parallel arrays, one entry per corner in each, and makes a mesh from them on
 * request. Quads share no corners, so each keeps its own flat normal, colour and texture
 * coordinates. Building leaves the arrays as they were, so more faces can follow.
 */
#include "scenes/world/GeometryBuffer.h"

namespace world {

void GeometryBuffer::AddQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                             const engine::Vec4& colour, const engine::Vec2& uvMin, const engine::Vec2& uvMax)
{
    // One normal serves all four corners, so they must lie in a plane. If b or d falls on a, the
    // cross product is zero and the normal is not a number.
    const engine::Vec3 n = glm::normalize(glm::cross(b - a, d - a));
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    const engine::Vec3 corners[4] = {a, b, c, d};
    const engine::Vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        positions_.push_back(corners[i]);
        normals_.push_back(n);
        colours_.push_back(colour);
        uvs_.push_back(uv[i]);
    }
    // Triangles a-b-c and a-c-d run the same way round, so both face where the normal points.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);
}

void GeometryBuffer::AddBlock(const engine::Vec2& min, const engine::Vec2& max, float bottom, float top,
                              const engine::Vec4& colour, float bay, float floor, float topScale, bool hasTop)
{
    using engine::Vec3;
    // Counts of floors, not metres: 32 m of wall with 3.2 m floors gives 10. Neither floor nor bay
    // may be zero.
    const float h = (top - bottom) / floor;
    const float wx = (max.x - min.x) / bay, wz = (max.y - min.y) / bay;
    // Four walls, each wound to face outwards.
    AddQuad(Vec3(min.x, bottom, min.y), Vec3(max.x, bottom, min.y), Vec3(max.x, top, min.y), Vec3(min.x, top, min.y),
            colour, {0, 0}, {wx, h});
    AddQuad(Vec3(max.x, bottom, max.y), Vec3(min.x, bottom, max.y), Vec3(min.x, top, max.y), Vec3(max.x, top, max.y),
            colour, {0, 0}, {wx, h});
    AddQuad(Vec3(min.x, bottom, max.y), Vec3(min.x, bottom, min.y), Vec3(min.x, top, min.y), Vec3(min.x, top, max.y),
            colour, {0, 0}, {wz, h});
    AddQuad(Vec3(max.x, bottom, min.y), Vec3(max.x, bottom, max.y), Vec3(max.x, top, max.y), Vec3(max.x, top, min.y),
            colour, {0, 0}, {wz, h});
    if (hasTop)
        AddQuad(Vec3(min.x, top, min.y), Vec3(min.x, top, max.y), Vec3(max.x, top, max.y), Vec3(max.x, top, min.y),
                colour, {min.x / topScale, min.y / topScale}, {max.x / topScale, max.y / topScale});
}

std::shared_ptr<const engine::Mesh> GeometryBuffer::Build() const
{
    return std::make_shared<const engine::Mesh>(positions_, normals_, colours_, uvs_, indices_);
}

} // namespace world
