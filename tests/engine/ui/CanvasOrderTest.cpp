// Which canvases draw, and in what order: by sort order, then in scene order
// (scene roots before the ones kept across loads, parents before children),
// only those shown and not being destroyed, and only the runtime's own.
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> Names(Runtime& rt)
{
    std::vector<std::string> out;
    for (Canvas* c : Canvas::ActiveCanvases(rt))
        out.push_back(c->Owner().Name);
    return out;
}

Canvas& AddCanvas(SceneObject& o, int sortOrder)
{
    Canvas& c = o.AddComponent<Canvas>();
    c.SortOrder = sortOrder;
    return c;
}

TEST(CanvasOrder, BySortOrderThenInSceneOrder)
{
    Runtime rt;
    SceneObject& kept = rt.CreateObject("Kept");
    AddCanvas(kept, 0);
    rt.KeepAcrossLoads(kept);
    SceneObject& first = rt.CreateObject("First");
    SceneObject& group = rt.CreateObject("Group");
    SceneObject& nested = group.CreateChild("Nested");
    SceneObject& deeper = first.CreateChild("Holder").CreateChild("Deeper");
    AddCanvas(nested, 0);
    AddCanvas(first, 0);
    AddCanvas(deeper, 0);
    AddCanvas(rt.CreateObject("Below"), -1);
    AddCanvas(rt.CreateObject("Above"), 5);
    rt.Frame(0.0);
    EXPECT_EQ(Names(rt), (std::vector<std::string>{"Below", "First", "Deeper", "Nested", "Kept", "Above"}));

    // Moved: its new place in the scene decides.
    nested.SetParent(&first);
    EXPECT_EQ(Names(rt), (std::vector<std::string>{"Below", "First", "Deeper", "Nested", "Kept", "Above"}));
    // A root now, after the other scene roots and before the kept ones.
    deeper.SetParent(nullptr);
    EXPECT_EQ(Names(rt), (std::vector<std::string>{"Below", "First", "Nested", "Deeper", "Kept", "Above"}));
}

TEST(CanvasOrder, OnlyShownCanvasesStillStandingOfThisRuntime)
{
    Runtime rt;
    Runtime other;
    AddCanvas(other.CreateObject("Elsewhere"), 0);
    SceneObject& shown = rt.CreateObject("Shown");
    AddCanvas(shown, 0);
    SceneObject& hiddenParent = rt.CreateObject("HiddenParent");
    AddCanvas(hiddenParent.CreateChild("UnderHidden"), 0);
    hiddenParent.SetActive(false);
    SceneObject& going = rt.CreateObject("Going");
    AddCanvas(going, 0);
    SceneObject& twice = rt.CreateObject("Twice");
    Canvas& firstOfTwo = AddCanvas(twice, 1);
    AddCanvas(twice, 2);
    SceneObject& dropped = rt.CreateObject("Dropped");
    Canvas& droppedCanvas = AddCanvas(dropped, 0);
    rt.Frame(0.0);

    rt.Destroy(going);
    rt.Destroy(droppedCanvas);
    // Being destroyed: gone from the list at once.
    std::vector<Canvas*> listed = Canvas::ActiveCanvases(rt);
    ASSERT_EQ(Names(rt), (std::vector<std::string>{"Shown", "Twice"}));
    EXPECT_EQ(listed[1], &firstOfTwo) << "an object's first canvas speaks for it";

    rt.Frame(0.0);
    rt.Destroy(firstOfTwo);
    rt.Frame(0.0);
    listed = Canvas::ActiveCanvases(rt);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1]->SortOrder, 2) << "with the first gone, the second";
    hiddenParent.SetActive(true);
    EXPECT_EQ(Names(rt), (std::vector<std::string>{"Shown", "UnderHidden", "Twice"}));
    EXPECT_EQ(Names(other), (std::vector<std::string>{"Elsewhere"}));
}

} // namespace
