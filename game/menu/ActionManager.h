#pragma once
#include "engine/Behaviour.h"
#include "game/menu/ActionType.h"

namespace engine {
class SceneObject;
}

namespace game {

// A standing attention effect on an interface element (a pulse, a swing, a
// spin, a shake, a punch or a blink), started before its first frame and
// run on the engine's tweens for as long as the element lives. The scene
// chooses the effect; the game's code never calls it.
//
// The scale an effect reads and writes is the object's transform scale: an
// interface element's rectangle has no scale of its own.
class ActionManager : public engine::Behaviour {
public:
    ActionType actionType = ActionType::SCALE;

    // The tweens of an object and of everything below it.
    static void PauseAllInScene(engine::SceneObject* object);
    static void ResumeAllInScene(engine::SceneObject* object);
    static void StopAllInScene(engine::SceneObject* object);

    void OnFirstFrame() override;

private:
    void ScaleAction();
    void RotateAction();
    void ShakeAction();
    void PunchAction();
    void Rotate360Action();
    void Rotate3602DAction();
    void Rotate360FlipYAction();
    // Waits `time` seconds of game time by a tween that changes nothing,
    // then takes the next blink step.
    void BlinkEyeAction(float time);
    void BlinkEye();
    void BlinkAction(float time);
    void Blink();

    // True when the element is hidden by a zero x scale.
    bool IsScaledAway() const;
};

} // namespace game
