#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(double)
{
    ++steps_;
}

void PhysicsWorld::DispatchTriggers() {}

} // namespace engine
