#pragma once

namespace engine {
class Runtime;
}

namespace game {

// Builds the "Loading" scene, the first of the game: the one-per-process
// game manager, sound manager (music, reverse beep, every clip) and ads
// manager (banner slots, ad unit ids, the "ad may appear" panel) and
// cross-promotion manager (its two feed addresses, from the
// scenes::CrossPromotionSettings the runtime provides), set up as an editor
// would, and the loading splash: its panel with the game's name and a
// turning progress ring, and the loading controller, which shows it, brings
// up the banner (after an interstitial on every pass but the first) and
// loads "MainMenu". Loading it again later brings copies of the
// four managers that remove themselves.
// Register with rt.Scenes().Register("Loading", BuildLoadingScene).
void BuildLoadingScene(engine::Runtime& rt);

} // namespace game
