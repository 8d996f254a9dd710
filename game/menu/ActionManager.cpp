/*
 * Starts one effect on the owning element at its first frame, picked by actionType. The scale,
 * rotation, shake and punch effects are each a single tween handed to the engine, which needs no
 * further calls from here. The two blinks are chains instead: a tween serves as a timer, its
 * completion flips the scale between 0 and 1, and that step starts the next timer. The static
 * functions act on the tweens of an object and everything below it, and ignore a null object.
 */
#include "game/menu/ActionManager.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "platform/Device.h"

namespace game {

namespace {

engine::TweenSystem& TweensOf(engine::SceneObject& object) { return object.GetRuntime().Tweens(); }

} // namespace

void ActionManager::PauseAllInScene(engine::SceneObject* object)
{
    if (object)
        TweensOf(*object).Pause(*object, true);
}

void ActionManager::ResumeAllInScene(engine::SceneObject* object)
{
    if (object)
        TweensOf(*object).Resume(*object, true);
}

void ActionManager::StopAllInScene(engine::SceneObject* object)
{
    if (object)
        TweensOf(*object).Stop(*object, true);
}

void ActionManager::OnFirstFrame()
{
    // The two blinks get their first wait here, 0.1 or 0.2 seconds, so the element stays as the
    // scene shows it until then.
    switch (actionType) {
    case ActionType::SCALE: ScaleAction(); break;
    case ActionType::ROTATE: RotateAction(); break;
    case ActionType::BLINKEYE: BlinkEyeAction(0.1f); break;
    case ActionType::ROTATE3602D: Rotate3602DAction(); break;
    case ActionType::ROTATE360: Rotate360Action(); break;
    case ActionType::ROTATE360FLIPY: Rotate360FlipYAction(); break;
    case ActionType::SHAKE: ShakeAction(); break;
    case ActionType::PUNCH: PunchAction(); break;
    case ActionType::BLINK: BlinkAction(0.2f); break;
    default: break;
    }
}

void ActionManager::ScaleAction()
{
    GetRuntime()
        .Tweens()
        .ScaleTo(Owner(), engine::Vec3(1.1f, 1.1f, 0.0f), 0.5)
        .SetEase(engine::EaseType::InBounce)
        .SetLoops(engine::LoopType::PingPong);
}

void ActionManager::RotateAction()
{
    GetRuntime()
        .Tweens()
        .RotateBy(Owner(), engine::Vec3(0.0f, 0.0f, -0.25f), 0.6)
        .SetEase(engine::EaseType::InOutQuad)
        .SetLoops(engine::LoopType::PingPong);
}

void ActionManager::Rotate3602DAction()
{
    GetRuntime()
        .Tweens()
        .RotateBy(Owner(), engine::Vec3(0.0f, 0.0f, 1.0f), 1.0)
        .SetEase(engine::EaseType::Linear)
        .SetLoops(engine::LoopType::Restart);
}

void ActionManager::Rotate360Action()
{
    GetRuntime()
        .Tweens()
        .RotateBy(Owner(), engine::Vec3(0.0f, 1.0f, 0.0f), 15.0)
        .SetEase(engine::EaseType::Linear)
        .SetLoops(engine::LoopType::Restart);
}

void ActionManager::Rotate360FlipYAction()
{
    GetRuntime()
        .Tweens()
        .RotateBy(Owner(), engine::Vec3(0.0f, -1.0f, 0.0f), 0.8)
        .SetEase(engine::EaseType::Linear)
        .SetLoops(engine::LoopType::None);
}

void ActionManager::ShakeAction()
{
    GetRuntime()
        .Tweens()
        .ShakePosition(Owner(), engine::Vec3(2.0f), 1.0)
        .SetEase(engine::EaseType::InCubic)
        .SetLoops(engine::LoopType::PingPong);
}

void ActionManager::PunchAction()
{
    GetRuntime()
        .Tweens()
        .PunchPosition(Owner(), engine::Vec3(20.0f, 0.0f, 0.0f), 0.8)
        .SetEase(engine::EaseType::InOutQuad)
        .SetLoops(engine::LoopType::PingPong);
}

void ActionManager::BlinkEyeAction(float time)
{
    // The target is the scale the element has at this moment, so BlinkEye must set the new scale
    // before it calls this. Since the wait is itself a tween of the owner, pausing the owner's
    // tweens holds the blink too.
    GetRuntime()
        .Tweens()
        .ScaleTo(Owner(), GetTransform().LocalScale, time)
        .SetEase(engine::EaseType::Linear)
        .OnComplete(*this, [this] { BlinkEye(); });
}

void ActionManager::BlinkEye()
{
    // From a visible start the element shows for 0.1 seconds, hides for 2 or 3, shows for 0.1, and
    // so on. It comes back at scale 1, whatever scale the scene gave it.
    if (IsScaledAway()) {
        GetTransform().LocalScale = engine::Vec3(1.0f);
        BlinkEyeAction(0.1f);
        return;
    }
    GetTransform().LocalScale = engine::Vec3(0.0f);
    // Hidden for 2 or 3 whole seconds, with equal chance.
    platform::Device* device = GetRuntime().Service<platform::Device>();
    const int seconds = device ? device->RandomRange(2, 4) : 2;
    BlinkEyeAction(static_cast<float>(seconds));
}

void ActionManager::BlinkAction(float time)
{
    GetRuntime()
        .Tweens()
        .ScaleTo(Owner(), GetTransform().LocalScale, time)
        .SetEase(engine::EaseType::Linear)
        .OnComplete(*this, [this] { Blink(); });
}

void ActionManager::Blink()
{
    // With 0.2 seconds per step, one full cycle of shown and hidden takes 0.4 seconds.
    GetTransform().LocalScale = IsScaledAway() ? engine::Vec3(1.0f) : engine::Vec3(0.0f);
    BlinkAction(0.2f);
}

// An exact comparison is enough because the blink steps assign 0 and 1 outright and the waiting
// tween aims at the scale already there.
bool ActionManager::IsScaledAway() const { return GetTransform().LocalScale.x == 0.0f; }

} // namespace game
