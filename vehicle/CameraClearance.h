#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace vehicle {

// Where a camera that wants to be at `wanted`, looking at `target`, can stand
// without the scenery (buildings, hillsides, bridges; never a bus or a
// passenger) in between: `wanted` when the sight line is clear, otherwise on
// that line, `margin` metres clear of the surface it meets first (at
// `target` at the closest). `isClear`, if given, says whether the line was clear.
engine::Vec3 ClearOfScenery(const engine::PhysicsWorld& physics, engine::Vec3 target, engine::Vec3 wanted,
                            float margin, bool* isClear = nullptr);

// Keeps a camera that hangs off a bus (the boarding view at a stop) out of
// walls: each late update it stands at the first of its Places whose sight
// line to LookAt is clear and looks at LookAt; when none is clear it stands
// short of the scenery on the line to the last place. Places and LookAt are
// in the parent's space, so the camera stays fixed to the bus wherever it
// may stand.
class CameraClearance : public engine::Behaviour {
public:
    engine::Vec3 LookAt{0.0f};
    std::vector<engine::Vec3> Places;
    float Margin = 0.5f;

    void OnEnable() override { Place(); }
    void OnLateUpdate() override { Place(); }

    // The place chosen last, as an index into Places (-1 before the first,
    // Places.size() when it stands short of the scenery).
    int ChosenPlace() const { return chosen_; }

private:
    void Place();
    int chosen_ = -1;
};

} // namespace vehicle
