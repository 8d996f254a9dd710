#pragma once
#include "engine/AudioClip.h"
#include "engine/MathTypes.h"
#include "engine/Runtime.h"

#include <string>

namespace engine {
class Image;
class SceneObject;
} // namespace engine
namespace game {
class PlayUI;
}
namespace vehicle {
enum class DashboardButtonKind;
}

namespace scenes {

// Builds the play scene's interface ("PlayCanvas") with its panels and
// buttons, each bound to its handler, as a designer would lay it out.
class PlayInterfaceBuilder {
public:
    struct Result {
        game::PlayUI* Ui = nullptr;
        engine::Image* ParkingImage = nullptr;   // the stop indicator, for the buses
    };
    struct Assets {
        engine::AudioClipPtr Horn;
    };
    static Result Build(engine::Runtime& rt, const Assets& assets);

    // Above these the speed's box warns (amber, then red 10 km/h higher).
    static constexpr float DryCarefulKmh = 45.0f;
    static constexpr float SnowCarefulKmh = 32.0f;
    // How far held steering turns the wheel from 60 km/h on, on snow.
    static constexpr float SnowSteerLimitAtSpeed = 0.5f;

private:
    PlayInterfaceBuilder(engine::Runtime& rt, const Assets& assets);

    // Drawn in this order, so each lies over the ones before.
    void AddDragPanel();
    void AddPlayPanel();
    void AddTopBar();
    void AddEngineButton();
    void AddDriveButtons();
    void AddDoorButton();
    void AddDashboard();
    void AddGearLever();
    void AddDrivingControls();
    void AddSpeedometer();
    void AddNotices();
    void AddPausePanel();
    void AddCrossPromotionIcon(engine::SceneObject& card);
    void AddLevelCompletePanel();
    void AddTimeLeft(engine::SceneObject& card, bool isTimeUp);
    void AddLevelFailPanel();
    void AddTimeUpPanel();

    engine::SceneObject& AddDashboardButton(const std::string& name, const std::string& picture, vehicle::DashboardButtonKind kind,
                                            engine::Vec2 at);

    const Assets& assets_;
    engine::SceneObject& canvas_;
    game::PlayUI& ui_;
    engine::SceneObject* play_ = nullptr;
    engine::Image* parkingImage_ = nullptr;
};

} // namespace scenes
