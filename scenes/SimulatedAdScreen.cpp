/*
 * Builds a full-screen card once, hidden, then keeps it in step with an ad network. Build wires
 * the network and the card's labels into the component. From then on OnUpdate asks the network
 * what is playing and copies the answer to the cover and its texts. No timer or state is kept
 * here, so the network alone decides when the card comes and goes.
 */
#include "scenes/SimulatedAdScreen.h"

#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "scenes/UiKit.h"

#include <cmath>
#include <string>

namespace scenes {

SimulatedAdScreen& SimulatedAdScreen::Build(engine::Runtime& rt, const platform::SimulatedAdNetwork& network)
{
    // Above the game's own canvases, whatever their order.
    engine::SceneObject& canvas = UiKit::Canvas(rt, "AdCanvas", 1000);
    rt.KeepAcrossLoads(canvas);
    auto& screen = canvas.AddComponent<SimulatedAdScreen>();
    screen.Network = &network;

    engine::SceneObject& cover = UiKit::Fill(canvas, "FullScreenAd", UiKit::Rgb(0x0b0f14, 0.97f));
    engine::SceneObject& card = UiKit::Panel(cover, "Card", UiKit::Centre, {0, 0}, {640, 300}, UiKit::Rgb(0x26323f));
    UiKit::Label(card, "Tag", "AD", UiKit::TopLeft, {20, 16}, {60, 30}, 20.0f, UiKit::Rgb(0xffd54a), true);
    screen.Title = &UiKit::Label(card, "Title", "", UiKit::Centre, {0, -30}, {600, 60}, 38.0f, {1, 1, 1, 1}, true);
    screen.Countdown = &UiKit::Label(card, "Countdown", "", UiKit::Centre, {0, 50}, {600, 40}, 24.0f, UiKit::Rgb(0xb8c4d0));
    // Only the cover is hidden; the canvas carrying this component is left active.
    cover.SetActive(false);
    screen.Cover = &cover;
    return screen;
}

bool SimulatedAdScreen::IsCovering() const
{
    return Cover && Cover->IsActiveSelf();
}

void SimulatedAdScreen::OnUpdate()
{
    if (!Network || !Cover)
        return;
    const std::optional<std::string> kind = Network->ShowingAd();
    Cover->SetActive(kind.has_value());
    if (!kind)
        return;
    if (Title)
        Title->SetText(*kind == "rewarded" ? "Rewarded video" : "Advertisement");
    if (Countdown) {
        // Rounding up keeps the count from reaching zero early: 4.2 s left reads 5, 0.3 s reads 1,
        // and "Closing" appears only at zero or below.
        const int seconds = static_cast<int>(std::ceil(Network->ShowingAdSecondsLeft()));
        Countdown->SetText(seconds > 0 ? "Closes in " + std::to_string(seconds) + " s" : "Closing");
    }
}

} // namespace scenes
