/*
 * Computes the benchmark ground purely from its arguments and constants, so two worlds built from
 * it match. Terrain, roads and the bus's start take their heights from one function, which keeps
 * them aligned as the hills change.
 */
#include "bench/physics/BenchGround.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

// Appends four vertices of its own and the triangles a-c-b and a-d-c, so the corners must be given
// in order round the quad.
void AddQuad(BenchGround::Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d)
{
    uint32_t base = static_cast<uint32_t>(m.Vertices.size());
    m.Vertices.insert(m.Vertices.end(), {a, b, c, d});
    m.Indices.insert(m.Indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

} // namespace

float BenchGround::HillHeight(float x, float z)
{
    return 1.5f * std::sin(x * 0.013f) * std::cos(z * 0.011f);
}

BenchGround::Mesh BenchGround::Terrain()
{
    // A shared-vertex grid, a little below the roads.
    Mesh m;
    // 1000 / 5 = 200 cells a side, so 201 vertices a side and 80,000 triangles.
    const int n = static_cast<int>(Extent / Cell);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float wx = x * Cell - Extent * 0.5f, wz = z * Cell - Extent * 0.5f;
            m.Vertices.emplace_back(wx, HillHeight(wx, wz) - 0.3f, wz);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The next row starts n + 1 vertices later. Both triangles are wound to face up.
            uint32_t a = static_cast<uint32_t>(z * (n + 1) + x), b = a + 1, c = a + static_cast<uint32_t>(n + 1), d = c + 1;
            m.Indices.insert(m.Indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

BenchGround::Mesh BenchGround::Roads()
{
    // 10 m segments following the hills.
    Mesh m;
    for (float line = -400.0f; line <= 400.0f; line += 100.0f)
        for (float s = -Extent * 0.5f; s < Extent * 0.5f; s += 10.0f) {
            // Maps a distance along the road and an offset across it to a ground point, swapping
            // axes for the two directions. Each corner takes its own height, so adjoining segments
            // meet.
            auto along = [&](float t, float side, bool alongZ) {
                float x = alongZ ? line + side : t, z = alongZ ? t : line + side;
                return Vec3(x, HillHeight(x, z), z);
            };
            for (bool alongZ : {true, false})
                AddQuad(m, along(s, -4, alongZ), along(s, 4, alongZ), along(s + 10, 4, alongZ), along(s + 10, -4, alongZ));
        }
    return m;
}

// Returns 64 * k * k houses, with k rounded and at least 1: 1024 gives k = 4 exactly, while 200
// gives k = 2 and so 256 houses.
std::vector<BenchGround::House> BenchGround::Houses(int count)
{
    // 8 x 8 blocks between the roads; k x k houses in each.
    const int k = std::max(1, static_cast<int>(std::lround(std::sqrt(count / 64.0))));
    // A margin of 8 on each side of the 100 m block clears the road's half width of 4.
    const float pitch = 84.0f / static_cast<float>(k);
    const float side = std::min(30.0f, pitch * 0.6f);
    std::vector<House> out;
    for (int bx = -4; bx < 4; ++bx)
        for (int bz = -4; bz < 4; ++bz)
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) {
                    float x = k == 1 ? 50.0f : 8.0f + pitch * (static_cast<float>(i) + 0.5f);
                    float z = k == 1 ? 50.0f : 8.0f + pitch * (static_cast<float>(j) + 0.5f);
                    out.push_back({Vec3(bx * 100.0f + x, 5.0f, bz * 100.0f + z), Vec3(side, 10.0f, side)});
                }
    return out;
}

// Runs from x = -300 to 400, one per road; volume 3 lies at x = 0, in the bus's path.
Vec3 BenchGround::VolumePosition(int i) { return Vec3(-300.0f + static_cast<float>(i) * 100.0f, 1.0f, 0.0f); }

Vec3 BenchGround::BusStart() { return Vec3(0.0f, HillHeight(0.0f, -440.0f) + 0.1f, -440.0f); }

float BenchGround::SteerToRoad(const Vec3& position, const Vec3& forward)
{
    // Steers against both the sideways offset and the heading, the latter damping the swing back.
    // At x = 2 and forward.x = 0.1 this gives -0.16 - 0.15 = -0.31 of full lock.
    return std::clamp(-0.08f * position.x - 1.5f * forward.x, -1.0f, 1.0f);
}
