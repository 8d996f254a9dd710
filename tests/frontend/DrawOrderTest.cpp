// The order the world pass draws opaque batches in decides how many hidden
// pixels a software rasteriser shades: things that stand up near to far,
// then flat ground pieces, then the terrain; far things by material.
#include "frontend/DrawList.h"
#include "frontend/WorldPass.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

namespace {

using engine::Vec3;
using frontend::DrawItem;
using frontend::DrawList;
using frontend::MeshBatch;
using frontend::WorldPass;

// Checks on the CPU alone, with no window or GL context, how opaque batches are sorted and how a
// mesh's world box is measured. The two halves meet in the flat flag: the box calculation derives
// it from the mesh's bounds and world matrix, and the sort places pieces by it. The sorting test
// sets the flag by hand, so a failure there does not come from the box calculation.
struct Piece {
    std::string Name;
    float SortDistance;
    bool IsFlat;
    bool IsTerrain;
};

std::vector<std::string> Ordered(const std::vector<Piece>& pieces)
{
    // A non-null address that marks an item as terrain. No Terrain lies behind it, so it may be
    // compared but not read through.
    static const engine::Terrain* const someTerrain = reinterpret_cast<const engine::Terrain*>(&pieces);
    // Sized once up front, because the batches keep pointers into it and growing it would move the
    // items.
    std::vector<DrawItem> items(pieces.size());
    std::vector<MeshBatch> batches;
    for (size_t i = 0; i < pieces.size(); ++i) {
        items[i].Terrain = pieces[i].IsTerrain ? someTerrain : nullptr;
        MeshBatch b;
        b.First = &items[i];
        b.SortDistance = pieces[i].SortDistance;
        items[i].IsFlat = pieces[i].IsFlat;
        batches.push_back(b);
    }
    WorldPass::OrderOpaque(batches);
    std::vector<std::string> names;
    // Sorting moves the batches but not the items, so a batch's pointer still gives its piece's
    // index: one pointing at items[8] is "block beside".
    for (const MeshBatch& b : batches)
        names.push_back(pieces[static_cast<size_t>(b.First - items.data())].Name);
    return names;
}

TEST(DrawOrder, StandingThingsNearToFarThenFlatThenTerrainAndFarByListOrder)
{
    // Measured from the limit itself, so these pieces stay far if it changes. "block behind" at 12
    // must stay nearer than the limit, or it would fall in list order after "far tower".
    const float far = WorldPass::NearSortDistance + 10.0f;
    // Listed out of order on purpose: the hill at distance 0 is the nearest of all, yet must come
    // after the flat pieces.
    const std::vector<Piece> pieces = {
        {"road under the bus", 1.0f, true, false},
        {"hill", 0.0f, false, true},
        {"far tower", far + 50.0f, false, false},
        {"bus", 6.0f, false, false},
        {"far road", far, true, false},
        {"block behind", 12.0f, false, false},
        {"nearer far tower", far, false, false},
        {"pavement", 3.0f, true, false},
        {"block beside", 2.0f, false, false},
        {"far hill", far, false, true},
    };
    // "far tower" is 50 further away than "nearer far tower" but keeps its earlier place, which a
    // plain distance sort would swap.
    const std::vector<std::string> expected = {
        "block beside", "bus", "block behind",
        // Past the near distance the list's own order (by material) stays.
        "far tower", "nearer far tower",
        "road under the bus", "pavement", "far road",
        "hill", "far hill",
    };
    EXPECT_EQ(Ordered(pieces), expected);
}

TEST(DrawOrder, BoxFollowsRotationAndScaleAndTellsFlatFromStanding)
{
    // 20 wide, 0.5 high and 2 deep, with y pointing up.
    engine::Bounds slab;
    slab.Add({-10.0f, 0.0f, -1.0f});
    slab.Add({10.0f, 0.5f, 1.0f});
    struct Case {
        const char* What;
        engine::Mat4 World;
        Vec3 Size;
        bool IsFlat;
    };
    const engine::Mat4 id(1.0f);
    // A quarter turn about y swaps x and z and keeps the slab lying; one about z swaps x and y and
    // stands it up. Scaling the height by 4 gives 2, still flat, while 12 gives 6, which is not.
    const Case cases[] = {
        {"lying", id, {20.0f, 0.5f, 2.0f}, true},
        {"turned a quarter about y", glm::rotate(id, glm::radians(90.0f), Vec3(0, 1, 0)), {2.0f, 0.5f, 20.0f}, true},
        {"stood on end", glm::rotate(id, glm::radians(90.0f), Vec3(0, 0, 1)), {0.5f, 20.0f, 2.0f}, false},
        {"squashed wide, scaled up", glm::scale(id, Vec3(2.0f, 4.0f, 1.0f)), {40.0f, 2.0f, 2.0f}, true},
        {"scaled up tall", glm::scale(id, Vec3(1.0f, 12.0f, 1.0f)), {20.0f, 6.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        DrawItem it;
        // The 1 in w makes this a point, so a matrix that moves things would move it too. Scaled
        // by 4 in height, the centre goes from y 0.25 to 1.
        it.Centre = Vec3(c.World * engine::Vec4(slab.Center(), 1.0f));
        DrawList::SetBox(it, slab, c.World);
        const Vec3 size = it.BoxMax - it.BoxMin;
        // Compared with a tolerance, as a quarter turn in floats leaves tiny remainders where
        // exact zeros belong.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(size[a], c.Size[a], 1e-4f) << c.What << " axis " << a;
        EXPECT_EQ(it.IsFlat, c.IsFlat) << c.What;
    }
}

} // namespace
