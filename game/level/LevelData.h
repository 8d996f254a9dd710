#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/WeakRef.h"

namespace game {

// Settings of one level, on its level content object. Created when the
// content object is first shown, so while a level runs Instance is the
// running level's settings.
class LevelData : public engine::Behaviour {
public:
    engine::SceneObject* LevelStartPosition = nullptr;
    engine::SceneObject* Passengers = nullptr;
    engine::SceneObject* DropPoint = nullptr;
    int LevelTime = 0;
    int LevelReward = 0;

    static inline engine::WeakRef<LevelData> Instance;

    void OnCreate() override;
};

} // namespace game
