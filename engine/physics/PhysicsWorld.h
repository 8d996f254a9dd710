#pragma once
#include <cstdint>

namespace engine {

class Runtime;

// The physics world, stepped by the runtime at a fixed 0.02 s of game time.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime) : runtime_(runtime) {}
    ~PhysicsWorld();

    void Step(double dt);
    // Sends trigger enter / stay / leave to the behaviours of both objects.
    void DispatchTriggers();
    int64_t StepCount() const { return steps_; }

private:
    Runtime& runtime_;
    int64_t steps_ = 0;
};

} // namespace engine
