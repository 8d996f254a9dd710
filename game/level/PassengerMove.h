#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <vector>

namespace game {

// A waiting passenger's walk into the bus: picks the path of its character
// among the bus's paths, walks it point by point by driving its physics body,
// sits on the last point and rides with the bus from then on.
class PassengerMove : public engine::Behaviour {
public:
    std::vector<engine::Transform*> wayPoints;
    float speed = 1.5f;
    int curWaypoint = 0;
    engine::Vec3 target{0.0f};
    engine::Vec3 moveDirection{0.0f};
    engine::Vec3 velocity{0.0f};
    engine::SceneObject* wayPointsObject = nullptr;

    void OnFirstFrame() override;
    void OnUpdate() override;

    bool IsSeated() const { return IsSit; }

private:
    void ReadPath();
    void TakeSeat();

    int numberOfWaypoints1 = 0;
    int numberOfWaypoints2 = 0;
    int numberOfWaypoints3 = 0;
    int numberOfWaypoints4 = 0;
    bool IsSit = false;
};

} // namespace game
