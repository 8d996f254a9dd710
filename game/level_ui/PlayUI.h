#pragma once
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
}
namespace vehicle {
class DashboardButton;
}

namespace game {

class GameManager;
class LevelItem;

// The play scene's interface: driving buttons, hints and notices, the level
// countdown, pause, and the three endings of a level.
class PlayUI : public engine::Behaviour {
public:
    static inline engine::WeakRef<PlayUI> Instance;

    // Panels, countdown and results.
    engine::SceneObject* PlayPanel = nullptr;
    engine::SceneObject* PausePanel = nullptr;
    engine::SceneObject* LevelFailPanel = nullptr;
    engine::SceneObject* TimeUpPanel = nullptr;
    engine::SceneObject* LevelCompletePanel = nullptr;
    engine::SceneObject* MobileDragPanel = nullptr;
    engine::Text* TimeText = nullptr;
    engine::Text* RewardText = nullptr;
    int time = 0;

    // Driving buttons, glows, hints and notices.
    engine::SceneObject* OpenGateButton = nullptr;
    engine::SceneObject* HeadlightButtonGlow = nullptr;
    engine::SceneObject* RightSignalGlow = nullptr;
    engine::SceneObject* LeftSignalGlow = nullptr;
    engine::SceneObject* HazardLightGlow = nullptr;
    engine::SceneObject* DGlow = nullptr;
    engine::SceneObject* NGlow = nullptr;
    engine::SceneObject* RGlow = nullptr;
    engine::SceneObject* EngineOn = nullptr;
    engine::SceneObject* EngineOff = nullptr;
    engine::SceneObject* AnimatedHandForEngine = nullptr;
    engine::SceneObject* AnimatedHandForDoor = nullptr;
    engine::SceneObject* PickPassengerNotificationTerrain = nullptr;
    engine::SceneObject* PickPassengerNotificationCity = nullptr;
    engine::SceneObject* DropPassengerNotificationTerrain = nullptr;
    engine::SceneObject* DropPassengerNotificationCity = nullptr;
    bool IsHeadlightsOn = false;
    engine::SceneObject* Arrow = nullptr;
    engine::SceneObject* Steer = nullptr;
    engine::SceneObject* Gear = nullptr;

    // Store links; settings of the scene.
    std::string RateUsUrl = "market://details?id=com.plix.zendrova.bus.simulator";
    std::string PromotedGameUrl;

    void OnCreate() override;
    void OnFirstFrame() override;

    // Endings, called by the bus.
    void LevelComplete();
    void LevelFail();

    // Pause and result panel buttons.
    void OnPauseClick();
    void OnResumeClick();
    void OnReplay();
    void OnHomeClick();
    void OnNextLevel();
    void RateUs();
    void OnPromotedGameClick();

    // Driving buttons and hints.
    void CheckWhichControlIsActive();
    void ShowEngineHandAnim();
    void ShowDoorHandAnim();
    void OnEngineStartStopButtonClick();
    engine::Routine ShowNotification(engine::SceneObject* notification);
    void OnHeadlightsOnOff();
    void OnOpenBusDoorClick();
    void OnChangeControlClick();
    void OnChangeCameraClick();

    // The game's handling of the vehicle package's dashboard buttons: returns
    // true, as the game performs the indicator change itself.
    bool OnDashboardButtonPress(vehicle::DashboardButton& button);
    void OnGearLeverValueChanged(vehicle::DashboardButton& lever, float value);

    bool IsTouchControlOn() const { return IsTouchOn; }

private:
    // The first steps a win and a loss share; null when the level has already ended.
    GameManager* BeginEnding();
    engine::Routine TimeLeft();
    engine::Routine WaitForAd();
    void SaveGameStatusInGreenMode();
    void SaveGameStatusInSnowMode();
    void SaveGameStatusInCityMode();
    void SaveGameStatus(const std::shared_ptr<LevelItem>& selected, std::vector<std::shared_ptr<LevelItem>>& list);
    void SetTimeText();
    void SetTimeScale(double scale);
    void OpenUrl(const std::string& url);

    bool IsTouchOn = false;
    bool IsEngineOn = false;
    bool IsNotiShown = false;
    int min = 0;
    int sec = 0;
    int NextLevelIndex = 0;
    int gearLeverPosition = 0;
};

} // namespace game
