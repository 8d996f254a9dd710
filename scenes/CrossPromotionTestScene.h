#pragma once

namespace engine {
class Runtime;
class SceneObject;
} // namespace engine
namespace game {
class CPPopUpAd;
}

namespace scenes {

// The cross-promotion pop-up in a scene of its own, until the main menu
// carries it: a plain backdrop where the menu will be, and the pop-up over
// it, laid out as the menu will lay it out. The game's own flow never loads
// this scene; scripts and the screenshot tests do, by its name.
class CrossPromotionTestScene {
public:
    static constexpr const char* Name = "CrossPromotionTest";

    // Register with rt.Scenes().Register(CrossPromotionTestScene::Name, CrossPromotionTestScene::Build).
    static void Build(engine::Runtime& rt);

    // The pop-up "CPPopUpAd" under `canvas`: a dimmed full-screen background,
    // the holder card with the ad picture (tapping it opens the store page),
    // the close control in the card's corner (it closes the pop-up once the
    // three-second countdown that shares its corner has run out).
    static game::CPPopUpAd& AddPopUp(engine::SceneObject& canvas);
};

} // namespace scenes
