/*
 * Mirrors the simulated ad network's banner records onto a canvas of its own by polling, with no
 * events to subscribe to. Build makes the canvas object and points the view at the network;
 * OnUpdate then walks the records, takes the next pooled card for each banner on show, and places,
 * captions and activates it. A card belongs to a slot in the pool and not to a banner, so
 * everything that varies between banners is written again each update.
 */
#include "frontend/SimulatedBannerView.h"

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ads/SimulatedAdNetwork.h"

#include <string>

namespace frontend {

namespace {

// Anchor of each place the network knows, in the layout's Y-down terms.
engine::Vec2 AnchorOf(platform::AdPosition position)
{
    switch (position) {
    case platform::AdPosition::Top: return {0.5f, 0.0f};
    case platform::AdPosition::Bottom: return {0.5f, 1.0f};
    case platform::AdPosition::TopLeft: return {0.0f, 0.0f};
    case platform::AdPosition::TopRight: return {1.0f, 0.0f};
    case platform::AdPosition::BottomLeft: return {0.0f, 1.0f};
    case platform::AdPosition::BottomRight: return {1.0f, 1.0f};
    case platform::AdPosition::Center: return {0.5f, 0.5f};
    }
    // Reached only by a value outside the named places, which lands at the bottom centre.
    return {0.5f, 1.0f};
}

} // namespace

SimulatedBannerView& SimulatedBannerView::Build(engine::Runtime& rt, const platform::SimulatedAdNetwork& network)
{
    engine::SceneObject& canvasObject = rt.CreateObject("BannerCanvas");
    rt.KeepAcrossLoads(canvasObject);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    // Over the game's canvases, under the full-screen ad's (1000).
    canvas.SortOrder = 900;
    canvas.Match = engine::CanvasMatchMode::Expand;
    canvasObject.AddComponent<engine::RectTransform>().Stretch();
    auto& view = canvasObject.AddComponent<SimulatedBannerView>();
    view.Network = &network;
    return view;
}

// Reads the cards' own active flags, so the answer is as of the last OnUpdate.
int SimulatedBannerView::ShownCount() const
{
    int n = 0;
    for (const engine::SceneObject* card : cards_)
        n += card->IsActiveSelf() ? 1 : 0;
    return n;
}

engine::SceneObject& SimulatedBannerView::Card(size_t index)
{
    // Grows the pool up to the index asked for; index 0 on an empty pool makes "Banner1". Cards
    // are children of the canvas object and are kept for reuse.
    while (cards_.size() <= index) {
        engine::SceneObject& card = Owner().CreateChild("Banner" + std::to_string(cards_.size() + 1));
        card.AddComponent<engine::RectTransform>();
        auto& back = card.AddComponent<engine::Image>();
        back.Color = {0.96f, 0.96f, 0.93f, 0.98f};
        // A tap on the simulated banner would lead nowhere: touches go
        // through to the game, so a button under it still works.
        back.IsRaycastTarget = false;
        engine::SceneObject& tag = card.CreateChild("Tag");
        tag.AddComponent<engine::RectTransform>().Place({0.0f, 0.0f}, {4.0f, 4.0f}, {34.0f, 20.0f});
        tag.AddComponent<engine::Image>().Color = {0.95f, 0.7f, 0.1f, 1.0f};
        auto& tagText = tag.AddComponent<engine::Text>();
        tagText.SetText("Ad");
        tagText.FontSize = 14.0f;
        tagText.IsBold = true;
        tagText.Color = {0.1f, 0.1f, 0.1f, 1.0f};
        engine::SceneObject& caption = card.CreateChild("Caption");
        caption.AddComponent<engine::RectTransform>().Stretch();
        auto& text = caption.AddComponent<engine::Text>();
        text.FontSize = 20.0f;
        text.Color = {0.2f, 0.24f, 0.3f, 1.0f};
        // Stays hidden until OnUpdate has given it a place and a caption.
        card.SetActive(false);
        cards_.push_back(&card);
    }
    return *cards_[index];
}

void SimulatedBannerView::OnUpdate()
{
    if (!Network)
        return;
    // Counts cards, not records: if the first of three records is hidden, the other two take cards
    // 0 and 1.
    size_t shown = 0;
    for (const platform::SimulatedAdNetwork::BannerRecord& b : Network->Banners()) {
        if (b.IsDestroyed || !b.IsVisible || !b.IsLoaded)
            continue;
        engine::SceneObject& card = Card(shown++);
        auto& rect = *card.GetComponent<engine::RectTransform>();
        const engine::Vec2 anchor = AnchorOf(b.Position);
        const float height = static_cast<float>(b.Size.Height) * UnitsPerDp;
        // A zero or negative width also means full width. The anchors span the parent, so a width
        // delta of 0 fills it, and the pivot at the anchor's edge makes the card grow inwards. A
        // height of 50 dp gives 90 units.
        if (b.Size.Width == platform::AdSize::FullWidth || b.Size.Width <= 0) {
            rect.AnchorMin = {0.0f, anchor.y};
            rect.AnchorMax = {1.0f, anchor.y};
            rect.Pivot = anchor;
            rect.AnchoredPosition = {0.0f, 0.0f};
            rect.SizeDelta = {0.0f, height};
        } else {
            rect.Place(anchor, {0.0f, 0.0f}, {static_cast<float>(b.Size.Width) * UnitsPerDp, height});
        }
        card.FindChild("Caption")->GetComponent<engine::Text>()->SetText("Simulated banner: " + b.AdUnitId);
        card.SetActive(true);
    }
    // Cards left over from an update that showed more banners.
    for (size_t i = shown; i < cards_.size(); ++i)
        cards_[i]->SetActive(false);
}

} // namespace frontend
