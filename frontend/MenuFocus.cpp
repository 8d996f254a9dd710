/*
 * Turns a menu move into a focus change or a click. Handle looks up the top panel and its
 * pressable buttons afresh on every call and matches the remembered focus against that list, so a
 * focus left on a hidden or covered panel counts as none. Between calls only two weak references
 * are kept: the focused object and the highlight frame, which is a child of the focused button and
 * moves with the focus.
 */
#include "frontend/MenuFocus.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>

namespace frontend {

namespace {

// Depth first with a parent before its children, so the list follows the hierarchy; an inactive
// object cuts off everything under it.
void Collect(engine::SceneObject& o, std::vector<engine::Button*>& out)
{
    if (!o.IsActiveSelf())
        return;
    // The RectTransform test is what lets Centre use that component without checking for null.
    if (auto* b = o.GetComponent<engine::Button>(); b && b->CanBePressed() && o.GetComponent<engine::RectTransform>())
        out.push_back(b);
    for (engine::SceneObject* child : o.Children())
        Collect(*child, out);
}

engine::Vec2 Centre(const engine::Button& b)
{
    const engine::Rect r = b.Owner().GetComponent<engine::RectTransform>()->ScreenRect();
    return r.Min() + r.Size() * 0.5f;
}

engine::Button* FindBack(engine::SceneObject& o)
{
    if (!o.IsActiveSelf())
        return nullptr;
    // A matching name without a pressable button does not end the search: its children are still
    // tried.
    if (o.Name == "BackButton" || o.Name == "CloseIcon")
        if (auto* b = o.GetComponent<engine::Button>(); b && b->CanBePressed())
            return b;
    for (engine::SceneObject* child : o.Children())
        if (engine::Button* b = FindBack(*child))
            return b;
    return nullptr;
}

} // namespace

std::vector<engine::Button*> MenuFocus::Pressable(engine::SceneObject& panel) const
{
    std::vector<engine::Button*> out;
    Collect(panel, out);
    return out;
}

// Passes over panels with nothing to press, so Handle can take the first button of the list
// without an emptiness test.
engine::SceneObject* MenuFocus::TopPanel() const
{
    for (const std::string& name : Canvases) {
        engine::SceneObject* canvas = runtime_.FindByPath(name);
        if (!canvas || !canvas->IsActiveInHierarchy())
            continue;
        const auto& children = canvas->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->IsActiveSelf() && !Pressable(**it).empty())
                return *it;
    }
    return nullptr;
}

engine::SceneObject* MenuFocus::Focused() const
{
    engine::SceneObject* o = focused_.Get();
    return o && o->IsActiveInHierarchy() ? o : nullptr;
}

void MenuFocus::FocusOn(engine::SceneObject& button)
{
    engine::SceneObject* frame = frame_.Get();
    if (!frame) {
        // Made again in each scene: it goes with the scene it was put in.
        frame = &button.CreateChild("MenuFocusFrame");
        auto& rect = frame->AddComponent<engine::RectTransform>();
        rect.Stretch();
        rect.SizeDelta = {12.0f, 12.0f};
        auto& image = frame->AddComponent<engine::Image>();
        image.Color = {1.0f, 1.0f, 1.0f, 0.3f};
        image.SetPicture("rounded");
        image.IsRaycastTarget = false;
        frame_ = frame->Weak();
    } else {
        frame->SetParent(&button, false);
    }
    focused_ = button.Weak();
}

bool MenuFocus::Handle(Move move)
{
    engine::SceneObject* panel = TopPanel();
    if (!panel)
        return false;
    const std::vector<engine::Button*> buttons = Pressable(*panel);
    engine::SceneObject* current = Focused();
    engine::Button* focused = nullptr;
    for (engine::Button* b : buttons)
        if (&b->Owner() == current)
            focused = b;

    if (move == Move::Back) {
        if (engine::Button* back = FindBack(*panel))
            back->Click();
        // Taken even without a back button, so the key does not fall through to the caller.
        return true;
    }
    if (move == Move::Press) {
        if (focused)
            focused->Click();
        return true;
    }
    if (!focused) {
        // The first move shows where the focus is: the panel's main button
        // when it has one, else its first.
        engine::Button* start = buttons.front();
        for (engine::Button* b : buttons)
            if (b->Owner().Name == "PlayButton")
                start = b;
        FocusOn(start->Owner());
        return true;
    }
    const engine::Vec2 dir = move == Move::Up ? engine::Vec2(0, -1) : move == Move::Down ? engine::Vec2(0, 1)
                           : move == Move::Left ? engine::Vec2(-1, 0) : engine::Vec2(1, 0);
    const engine::Vec2 from = Centre(*focused);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* b : buttons) {
        if (b == focused)
            continue;
        const engine::Vec2 d = Centre(*b) - from;
        const float along = glm::dot(d, dir);
        // Leaves out buttons behind or level with the focused one. Up is negative y, so y grows
        // downwards.
        if (along <= 1.0f)
            continue;
        // Straight ahead beats a little nearer but off to the side.
        const float across = std::abs(dir.x * d.y - dir.y * d.x);
        // Moving down, a button 100 below scores 100, while one 60 below and 40 aside scores 60 +
        // 2 * 40 = 140 and loses.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // With nothing further that way the focus stays put; it does not wrap round.
    if (best)
        FocusOn(best->Owner());
    return true;
}

} // namespace frontend
