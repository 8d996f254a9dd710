#pragma once
#include "engine/MathTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Runtime;
class SceneObject;
class Texture;
} // namespace engine

namespace game {
class MainMenu;
}

namespace scenes {

// Builds "MainMenu" as an editor would: the showroom's lit 3D stage with
// the four bus models on a turning stand and its camera, and the menu's
// canvas with the main panel, settings, showroom, mode and level panels,
// the four notices and the loading panel, every field of the menu
// controller set and every button bound to its handler with its argument.
// The cross-promotion pop-up sits over it all on a canvas of its own.
//
// Object paths scripts and tests use: "MenuCanvas/<Panel>/<Button>", e.g.
// MenuCanvas/MainMenuPanel/PlayButton, MenuCanvas/BusSelectionPanel/RightArrow,
// MenuCanvas/ModeSelectionPanel/Modes/GreenMode,
// MenuCanvas/GreenLevelsPanel/Grid/Level1, MenuCanvas/GreenLevelsPanel/PlayButton,
// and MenuPopUpCanvas/CPPopUpAd for the pop-up.
class MainMenuScene {
public:
    static constexpr const char* Name = "MainMenu";

    // Register with rt.Scenes().Register(MainMenuScene::Name, MainMenuScene::Build).
    static void Build(engine::Runtime& rt);

    // A painted picture of a mode's world (0 Green, 1 Snow, 2 City) for its
    // button on the mode panel: sky, land and road in the mode's colours.
    static std::shared_ptr<engine::Texture> WorldPicture(int mode);

private:
    explicit MainMenuScene(engine::Runtime& rt);

    void AddStage();
    void AddCoinBar();
    void AddMainPanel();
    void AddSettingsPanel();
    void AddShowroom();
    void AddModePanel();
    void AddLevelPanels();
    void AddNotices();
    void AddLoadingPanel();
    void AddPopUp();

    engine::SceneObject& AddBusModel(engine::SceneObject& stand, int index);
    engine::SceneObject& BackButton(engine::SceneObject& panel, std::function<void()> handler);
    engine::SceneObject& ScreenPanel(const std::string& name, engine::Vec4 color);

    engine::Runtime& rt_;
    engine::SceneObject* canvas_ = nullptr;
    game::MainMenu* menu_ = nullptr;
};

} // namespace scenes
