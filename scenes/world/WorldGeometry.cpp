/*
 * Turns a map's height field, roads, water and city blocks into meshes for drawing and triangles
 * for collision. Build makes the render meshes first, because the collision mesh then copies the
 * roads, bridges, pavements and buildings on top of a ground grid of its own. OpenStretches
 * decides which road is drawn where roads overlap, and both asphalt and verges follow it. Scenery
 * goes through two separate calls, one for looks and one for solid boxes, whose shapes have to be
 * kept in step by hand.
 */
#include "scenes/world/WorldGeometry.h"

#include "engine/render/MeshBuilder.h"
#include "scenes/world/GeometryBuffer.h"
#include "scenes/world/SeededRandom.h"
#include "scenes/world/WorldBudget.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace world {

namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Points are scaled first, then turned, then moved, since the last matrix multiplied acts first. A
// positive heading turns +z towards +x, the same sense as in WaterVolume::ToLocal, so a drawn
// water box and its hit test agree.
Mat4 Place(const Vec3& at, float headingDegrees = 0.0f, const Vec3& scale = Vec3(1.0f))
{
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(headingDegrees), Vec3(0, 1, 0));
    return glm::scale(m, scale);
}

std::vector<Vec3> Lifted(std::vector<Vec3> path, float lift)
{
    for (Vec3& p : path)
        p.y += lift;
    return path;
}

// Looks at lower-numbered roads alone, so the lowest-numbered road at a crossing keeps the spot.
// Testing against all the others would cut every road there and leave a hole. Road 0 is never
// covered.
bool IsCovered(const RoadNetwork& roads, int road, const Vec2& p)
{
    for (int earlier = 0; earlier < road; ++earlier)
        if (roads.Project(earlier, p).EdgeDistance < 0.0f)
            return true;
    return false;
}

} // namespace

std::shared_ptr<const engine::Mesh> WorldGeometry::BuildGround(const HeightField& ground)
{
    engine::MeshBuilder builder;
    builder.AddHeightGrid(ground.Heights(), ground.Resolution(), ground.Resolution(), ground.Size(),
                          Place(Vec3(ground.Origin().x, 0.0f, ground.Origin().y)));
    return builder.Build();
}

// Appends one vertex per height sample and two triangles per cell: a resolution of 3 gives 9
// vertices and 8 triangles. The resolution must be at least 2, as the cell size divides by n - 1.
void WorldGeometry::AddGroundCollision(const HeightField& ground, CollisionMesh& collision)
{
    const int n = ground.Resolution();
    const float cx = ground.Size().x / static_cast<float>(n - 1), cz = ground.Size().y / static_cast<float>(n - 1);
    // New indices start after the vertices already present; without this offset they would join
    // onto older geometry.
    const uint32_t base = static_cast<uint32_t>(collision.Vertices.size());
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            collision.Vertices.emplace_back(ground.Origin().x + cx * static_cast<float>(ix), ground.Height(ix, iz),
                                            ground.Origin().y + cz * static_cast<float>(iz));
    for (int iz = 0; iz + 1 < n; ++iz)
        for (int ix = 0; ix + 1 < n; ++ix) {
            const uint32_t a = base + static_cast<uint32_t>(iz * n + ix), b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(n), d = c + 1;
            // Counter-clockwise seen from above.
            for (uint32_t i : {a, c, b, b, c, d})
                collision.Indices.push_back(i);
        }
}

// Walks the road and notes where it goes under earlier roads and comes out again. A 20 m road
// covered from 8.3 to 14.6 opens at 0, closes near 8.3 once the sample at 9 is covered, reopens
// near 14.6 after the sample at 15, and yields (0, 8.3) and (14.6, 20).
std::vector<std::pair<float, float>> WorldGeometry::OpenStretches(const RoadNetwork& roads, int road)
{
    std::vector<std::pair<float, float>> out;
    const float length = roads.RoadLength(road);
    if (!(length > 0.0f))
        return out;
    auto covered = [&](float s) { return IsCovered(roads, road, roads.PointAt(road, std::clamp(s, 0.0f, length))); };
    // Find where coverage changes a metre at a time, then halve down to a centimetre.
    auto edge = [&](float a, float b) {
        // The two ends must differ in coverage. Each halving moves the end that matches the
        // midpoint, so the change stays between a and b; eight of them narrow 1 m to about 4 mm.
        const bool atA = covered(a);
        for (int i = 0; i < 8; ++i) {
            const float m = (a + b) * 0.5f;
            (covered(m) == atA ? a : b) = m;
        }
        return (a + b) * 0.5f;
    };
    // A negative start means no stretch is open; real stations are never below 0, so the two can't
    // be confused.
    float start = covered(0.0f) ? -1.0f : 0.0f;
    // Stations are counted in whole steps, so the walk ends on any road a float can hold.
    const float step = 1.0f;
    const int steps = WorldBudget::StepsBelow(0.0, length, step);
    float previous = 0.0f;
    for (int i = 1; i <= steps; ++i) {
        // The last step is cut to the road's end: a 10.4 m road is sampled at 1 to 10 and then at
        // 10.4.
        const float t = std::min(static_cast<float>(i) * step, length);
        const bool isCovered = covered(t);
        if (start < 0.0f && !isCovered)
            start = edge(previous, t);
        else if (start >= 0.0f && isCovered) {
            out.emplace_back(start, edge(previous, t));
            start = -1.0f;
        }
        previous = t;
    }
    if (start >= 0.0f && length - start > 0.05f)
        out.emplace_back(start, length);
    return out;
}

std::shared_ptr<const engine::Mesh> WorldGeometry::BuildRoads(const RoadNetwork& roads)
{
    engine::MeshBuilder builder;
    builder.SetColor(Vec4(1.0f));
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        const float half = roads.Roads()[r].Width * 0.5f;
        // Cross-section from left to right, raised in the middle: an 8 m road runs (-4, 0), (0,
        // 0.06), (4, 0).
        const std::vector<Vec2> camber{{-half, 0.0f}, {0.0f, CROWN}, {half, 0.0f}};
        for (const auto& [from, to] : OpenStretches(roads, r))
            builder.AddProfileExtrusion(Lifted(roads.Sample(r, from, to, 8.0f), RoadNetwork::ROAD_LIFT), camber,
                                        roads.Roads()[r].Width);
    }
    return builder.Build();
}

std::shared_ptr<const engine::Mesh> WorldGeometry::BuildRoadSides(const RoadNetwork& roads)
{
    engine::MeshBuilder builder;
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        const float half = roads.Roads()[r].Width * 0.5f;
        // Just above the flattened ground, just below the asphalt.
        const float lift = RoadNetwork::ROAD_LIFT - 0.04f;
        // Each verge reaches 5 cm in under the asphalt's edge, so no gap shows along the seam, and
        // falls 2 cm towards its outer side.
        const std::vector<Vec2> left{{-half - VERGE_WIDTH, -0.02f}, {-half + 0.05f, 0.0f}};
        const std::vector<Vec2> right{{half - 0.05f, 0.0f}, {half + VERGE_WIDTH, -0.02f}};
        for (const auto& [from, to] : OpenStretches(roads, r)) {
            // Bridges carry rails instead.
            std::vector<std::pair<float, float>> pieces{{from, to}};
            // Each bridge cuts the pieces left by those before it. A stretch from 0 to 100 with a
            // 20 m bridge at station 40 becomes 0 to 30 and 50 to 100; a piece wholly within a
            // bridge disappears.
            for (const BridgeData& b : roads.Bridges()) {
                if (b.RoadIndex != r)
                    continue;
                std::vector<std::pair<float, float>> next;
                const float b0 = b.Station - b.Length * 0.5f, b1 = b.Station + b.Length * 0.5f;
                for (const auto& [p0, p1] : pieces) {
                    if (b1 <= p0 || b0 >= p1) {
                        next.emplace_back(p0, p1);
                        continue;
                    }
                    if (b0 > p0)
                        next.emplace_back(p0, b0);
                    if (b1 < p1)
                        next.emplace_back(b1, p1);
                }
                pieces = std::move(next);
            }
            for (const auto& [p0, p1] : pieces) {
                if (p1 - p0 < 0.5f)
                    continue;
                const auto path = Lifted(roads.Sample(r, p0, p1, 8.0f), lift);
                builder.AddProfileExtrusion(path, left, VERGE_WIDTH);
                builder.AddProfileExtrusion(path, right, VERGE_WIDTH);
            }
        }
    }
    return builder.Build();
}

std::shared_ptr<const engine::Mesh> WorldGeometry::BuildBridges(const WorldMap& map)
{
    const RoadNetwork& roads = map.Roads();
    engine::MeshBuilder builder;
    for (const BridgeData& b : roads.Bridges()) {
        const int r = b.RoadIndex;
        const float half = roads.Roads()[r].Width * 0.5f;
        const float s0 = b.Station - b.Length * 0.5f, s1 = b.Station + b.Length * 0.5f;
        // A centimetre lower than the lift of the asphalt, so the road surface lies on top of the
        // slab instead of sharing its plane.
        const auto deck = Lifted(roads.Sample(r, s0, s1, 4.0f), RoadNetwork::ROAD_LIFT - 0.01f);
        // The slab is 0.6 m wider than the road on each side, which leaves a rim for the rails.
        const float w = half + 0.6f;
        // Outline clockwise seen along the road, so the slab faces outwards.
        const std::vector<Vec2> slab{{-w, -0.9f}, {-w, 0.0f}, {w, 0.0f}, {w, -0.9f}, {-w, -0.9f}};
        builder.SetColor(Vec4(0.62f, 0.6f, 0.57f, 1.0f));
        builder.AddProfileExtrusion(deck, slab, 4.0f);
        if (b.HasRails) {
            builder.SetColor(Vec4(0.75f, 0.75f, 0.78f, 1.0f));
            builder.AddKerb(deck, -half - 0.3f, 0.3f, 1.1f);
            builder.AddKerb(deck, half + 0.3f, 0.3f, 1.1f);
        }
        // Piers down to the bed every 12 m.
        builder.SetColor(Vec4(0.55f, 0.53f, 0.5f, 1.0f));
        // Samples are asked for 4 m apart, so every third one takes a pier. The first and last, at
        // the ends of the bridge, get none.
        for (size_t i = 1; i + 1 < deck.size(); i += 3) {
            const Vec3 top = deck[i] - Vec3(0.0f, 0.9f, 0.0f);
            // A pier runs from the slab's underside to half a metre below ground. An underside at
            // 5 over ground at 1 gives bottom 0.5, height 4.5 and centre 2.75. Where the underside
            // is below ground level, the height drops under 0.5 and the pier is skipped.
            const float bottom = map.Ground().SampleHeight(top.x, top.z) - 0.5f;
            if (top.y - bottom < 0.5f)
                continue;
            builder.AddCylinder(0.6f, top.y - bottom, 8, Place(Vec3(top.x, (top.y + bottom) * 0.5f, top.z)));
        }
    }
    return builder.Build();
}

std::shared_ptr<const engine::Mesh> WorldGeometry::BuildWater(const std::vector<WaterVolume>& water)
{
    engine::MeshBuilder builder;
    builder.SetColor(Vec4(0.25f, 0.45f, 0.6f, 0.85f));
    for (const WaterVolume& w : water) {
        // Clamped as floats first, so no size converts out of an int's range.
        const int cellsX = static_cast<int>(std::clamp(w.Size.x / 25.0f, 1.0f, 16.0f));
        const int cellsZ = static_cast<int>(std::clamp(w.Size.y / 25.0f, 1.0f, 32.0f));
        builder.AddPlane(w.Size, cellsX, cellsZ, Place(Vec3(w.Center.x, w.SurfaceHeight, w.Center.y), w.Heading));
    }
    return builder.Build();
}

// Needs a map with a city, which Build checks before calling. Heights, colours and windows draw
// from one random stream in a fixed order, so adding, dropping or moving a draw can change every
// building after it.
void WorldGeometry::BuildCity(const WorldMap& map, WorldMeshes& out)
{
    const CityLayout& city = *map.Data().City;
    GeometryBuffer pavements, buildings, windows;
    const BuildingStyle& style = city.Buildings;
    SeededRandom random(style.Seed);
    const float bay = 3.5f;
    int litWindows = 0;
    for (const CityBlock& block : city.Blocks) {
        const Vec4 pavement = block.BlockKind == CityBlock::Kind::Park ? Vec4(0.35f, 0.55f, 0.3f, 1.0f)
                                                                        : Vec4(0.72f, 0.71f, 0.68f, 1.0f);
        // One height, taken at the block's middle, serves the whole block, so its pavement and
        // buildings stand level. The pavement's sides go 0.5 m below it to meet ground that slopes
        // away.
        const float ground = map.Ground().SampleHeight((block.Min.x + block.Max.x) * 0.5f, (block.Min.y + block.Max.y) * 0.5f);
        pavements.AddBlock(block.Min, block.Max, ground - 0.5f, ground + city.PavementHeight, pavement, 4.0f, 4.0f, 4.0f);
        if (block.BlockKind != CityBlock::Kind::Buildings || style.Colours.empty())
            continue;
        const Vec2 min = block.Min + Vec2(style.Setback), max = block.Max - Vec2(style.Setback);
        if (max.x - min.x < 4.0f || max.y - min.y < 4.0f)
            continue;
        // The setback, the 4 m minimum and these lot counts must match WorldBudget::BuildingLots,
        // or the limit would be checked against a different number of buildings.
        const int nx = WorldBudget::LotsAlong(max.x - min.x, style.LotSize);
        const int nz = WorldBudget::LotsAlong(max.y - min.y, style.LotSize);
        const Vec2 lot((max.x - min.x) / static_cast<float>(nx), (max.y - min.y) / static_cast<float>(nz));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nz; ++j) {
                // Inner lots of big blocks stay open as courtyards.
                if (i > 0 && j > 0 && i + 1 < nx && j + 1 < nz)
                    continue;
                // Insets the building by 0.6 m on each side, leaving 1.2 m between neighbours: a
                // 12.5 m lot holds an 11.3 m front.
                const Vec2 a = min + lot * Vec2(static_cast<float>(i), static_cast<float>(j)) + Vec2(0.6f);
                const Vec2 b = a + lot - Vec2(1.2f);
                // The drawn height is cut to whole floors: 14 m at 3 m a floor is 4.67, so 4
                // floors and 12 m. A building has at least 2 floors, even if that passes
                // MaxHeight.
                const float storeys = random.Range(style.MinHeight, style.MaxHeight) / std::max(style.FloorHeight, 1.0f);
                const int floors = static_cast<int>(std::clamp(storeys, 2.0f, 1000.0f));
                const Vec3 c = style.Colours[static_cast<size_t>(random.Below(static_cast<int>(style.Colours.size())))];
                const float base = ground + city.PavementHeight;
                const float top = base + static_cast<float>(floors) * style.FloorHeight;
                buildings.AddBlock(a, b, base, top, Vec4(c, 1.0f), bay, style.FloorHeight, 10.0f);
                // Lit windows on the two faces towards the streets that bound this lot.
                for (int f = 0; f < 4 && litWindows < MAX_LIT_WINDOWS; ++f) {
                    // Faces 0 and 1 are the low and high z sides, 2 and 3 the low and high x
                    // sides. A block with a single lot has all four outer.
                    const bool isOuter = (f == 0 && j == 0) || (f == 1 && j + 1 == nz) || (f == 2 && i == 0) || (f == 3 && i + 1 == nx);
                    if (!isOuter)
                        continue;
                    const float len = (f < 2) ? b.x - a.x : b.y - a.y;
                    const int bays = static_cast<int>(len / bay);
                    // Floor 0 stays dark. Each loop tests the limit, so reaching it also ends the
                    // random draws for windows.
                    for (int fl = 1; fl < floors && litWindows < MAX_LIT_WINDOWS; ++fl)
                        for (int k = 0; k < bays && litWindows < MAX_LIT_WINDOWS; ++k) {
                            if (random.Unit() >= style.LitWindowRatio)
                                continue;
                            const float y0 = base + static_cast<float>(fl) * style.FloorHeight + 0.9f, y1 = y0 + 1.4f;
                            const float u0 = static_cast<float>(k) * bay + 1.0f, u1 = u0 + 1.5f;
                            const Vec4 glow(1.0f, 0.85f, 0.55f, 1.0f);
                            // Sets the window 5 cm out from the wall; in the wall's own plane the
                            // two would flicker against each other.
                            const float e = 0.05f;
                            // Faces 1 and 2 count their bays from the b corner, so the corners of
                            // all four quads turn the same way seen from outside.
                            if (f == 0)
                                windows.AddQuad({a.x + u0, y0, a.y - e}, {a.x + u1, y0, a.y - e}, {a.x + u1, y1, a.y - e}, {a.x + u0, y1, a.y - e}, glow, {0, 0}, {1, 1});
                            else if (f == 1)
                                windows.AddQuad({b.x - u0, y0, b.y + e}, {b.x - u1, y0, b.y + e}, {b.x - u1, y1, b.y + e}, {b.x - u0, y1, b.y + e}, glow, {0, 0}, {1, 1});
                            else if (f == 2)
                                windows.AddQuad({a.x - e, y0, b.y - u0}, {a.x - e, y0, b.y - u1}, {a.x - e, y1, b.y - u1}, {a.x - e, y1, b.y - u0}, glow, {0, 0}, {1, 1});
                            else
                                windows.AddQuad({b.x + e, y0, a.y + u0}, {b.x + e, y0, a.y + u1}, {b.x + e, y1, a.y + u1}, {b.x + e, y1, a.y + u0}, glow, {0, 0}, {1, 1});
                            ++litWindows;
                        }
                }
            }
    }
    out.Pavements = pavements.Build();
    out.Buildings = buildings.Build();
    out.LitWindows = windows.Build();
}

WorldMeshes WorldGeometry::Build(const WorldMap& map)
{
    WorldMeshes out;
    out.Ground = BuildGround(map.Ground());
    out.Roads = BuildRoads(map.Roads());
    if (!map.Data().City)
        out.RoadSides = BuildRoadSides(map.Roads());
    out.Bridges = BuildBridges(map);
    out.Water = BuildWater(map.Data().Water);
    if (map.Data().City)
        BuildCity(map, out);

    AddGroundCollision(map.Ground(), out.Collision);
    // Verges, lit windows and water add no collision triangles. The null test matters for a map
    // without a city, where BuildCity never ran to make pavements and buildings.
    for (const auto& mesh : {out.Roads, out.Bridges, out.Pavements, out.Buildings})
        if (mesh)
            out.Collision.Append(*mesh);
    return out;
}

// One builder per kind gathers its items, each already moved into place, so a kind takes one mesh
// however many items it has. Kinds that don't occur get no entry in the result.
std::map<DressingInstance::Kind, std::shared_ptr<const engine::Mesh>> WorldGeometry::BuildDressing(
    const std::vector<DressingInstance>& items)
{
    using Kind = DressingInstance::Kind;
    std::map<Kind, engine::MeshBuilder> builders;
    const Vec4 bark(0.36f, 0.25f, 0.16f, 1.0f);
    for (const DressingInstance& item : items) {
        engine::MeshBuilder& b = builders[item.ItemKind];
        const Mat4 at = Place(item.Position, item.Heading, Vec3(item.Scale));
        switch (item.ItemKind) {
        case Kind::Tree:
            b.SetColor(bark);
            // Parts are placed in the item's own frame and then by at, so their offsets scale and
            // turn with the item. A centre at half the trunk's height puts its foot on the ground.
            b.AddCylinder(0.25f, 2.6f, 5, at * Place(Vec3(0, 1.3f, 0)));
            b.SetColor(Vec4(0.22f, 0.45f, 0.16f, 1.0f));
            b.AddSphere(2.3f, 3, 6, at * Place(Vec3(0, 4.2f, 0), 0.0f, Vec3(1.0f, 1.15f, 1.0f)));
            break;
        case Kind::Pine:
            b.SetColor(bark);
            b.AddCylinder(0.22f, 2.0f, 4, at * Place(Vec3(0, 1.0f, 0)));
            b.SetColor(Vec4(0.12f, 0.3f, 0.2f, 1.0f));
            b.AddSphere(1.8f, 3, 6, at * Place(Vec3(0, 4.6f, 0), 0.0f, Vec3(1.0f, 2.3f, 1.0f)));
            break;
        case Kind::Bush:
            b.SetColor(Vec4(0.2f, 0.4f, 0.14f, 1.0f));
            b.AddSphere(1.0f, 3, 6, at * Place(Vec3(0, 0.5f, 0), 0.0f, Vec3(1.3f, 0.8f, 1.1f)));
            break;
        case Kind::Rock:
            b.SetColor(Vec4(0.5f, 0.5f, 0.48f, 1.0f));
            b.AddBox(Vec3(1.6f, 1.0f, 1.2f), at * Place(Vec3(0, 0.3f, 0), 30.0f));
            break;
        case Kind::Fence:
            b.SetColor(Vec4(0.55f, 0.42f, 0.28f, 1.0f));
            // Posts stand at -6, -3, 0, 3 and 6. These values are exact in a float, so rounding
            // can't lose the last one.
            for (float z = -6.0f; z <= 6.0f; z += 3.0f)
                b.AddBox(Vec3(0.12f, 1.2f, 0.12f), at * Place(Vec3(0, 0.6f, z)));
            b.AddBox(Vec3(0.06f, 0.12f, 12.0f), at * Place(Vec3(0, 0.9f, 0)));
            b.AddBox(Vec3(0.06f, 0.12f, 12.0f), at * Place(Vec3(0, 0.45f, 0)));
            break;
        case Kind::SnowBank:
            b.SetColor(Vec4(0.95f, 0.96f, 1.0f, 1.0f));
            b.AddSphere(1.0f, 3, 6, at * Place(Vec3(0, 0.0f, 0), 0.0f, Vec3(1.2f, 0.6f, 4.0f)));
            break;
        case Kind::Lamp:
            b.SetColor(Vec4(0.3f, 0.32f, 0.35f, 1.0f));
            b.AddCylinder(0.1f, 7.0f, 5, at * Place(Vec3(0, 3.5f, 0)));
            b.SetColor(Vec4(1.0f, 0.92f, 0.7f, 1.0f));
            b.AddBox(Vec3(0.4f, 0.2f, 0.8f), at * Place(Vec3(0, 7.0f, 0.3f)));
            break;
        }
    }
    std::map<Kind, std::shared_ptr<const engine::Mesh>> out;
    for (auto& [kind, builder] : builders)
        out[kind] = builder.Build();
    return out;
}

// Boxes are placed as their items are in BuildDressing, so a shape moved or resized there needs
// the matching change here. Scale applies too: a tree at 1.5 gets a box 4.5 m high.
CollisionMesh WorldGeometry::BuildDressingCollision(const std::vector<DressingInstance>& items)
{
    // Plain boxes around what a bus should stop at: trunks, posts, fences and
    // rocks. Crowns, bushes and snow banks are soft and stay passable. All of
    // one kind of scenery go into one mesh, so the world holds one static
    // collider for them rather than one per tree.
    using Kind = DressingInstance::Kind;
    engine::MeshBuilder b;
    for (const DressingInstance& item : items) {
        const Mat4 at = Place(item.Position, item.Heading, Vec3(item.Scale));
        switch (item.ItemKind) {
        case Kind::Tree:
            b.AddBox(Vec3(0.7f, 3.0f, 0.7f), at * Place(Vec3(0, 1.5f, 0)));
            break;
        case Kind::Pine:
            b.AddBox(Vec3(0.6f, 3.0f, 0.6f), at * Place(Vec3(0, 1.5f, 0)));
            break;
        case Kind::Lamp:
            b.AddBox(Vec3(0.35f, 4.0f, 0.35f), at * Place(Vec3(0, 2.0f, 0)));
            break;
        case Kind::Fence:
            // The 12.2 m length takes in the end posts, which reach 6.06 m from the middle.
            b.AddBox(Vec3(0.2f, 1.2f, 12.2f), at * Place(Vec3(0, 0.6f, 0)));
            break;
        case Kind::Rock:
            b.AddBox(Vec3(1.6f, 1.0f, 1.2f), at * Place(Vec3(0, 0.3f, 0), 30.0f));
            break;
        case Kind::Bush:
        case Kind::SnowBank:
            break;
        }
    }
    CollisionMesh out;
    if (auto mesh = b.Build())
        out.Append(*mesh);
    return out;
}

} // namespace world
