#pragma once
// Conventions shared by the physics sources (not part of the engine's API).
#include "engine/physics/PhysicsLayer.h"

namespace engine::physics_internal {

// btCollisionObject::getUserIndex() tells what its user pointer is.
constexpr int SoloObject = 1;   // a Collider: static scenery or a trigger
constexpr int BodyObject = 2;   // a PhysicsBody

// btCollisionShape::getUserIndex() of a GriddedMeshShape.
constexpr int GriddedMesh = 0x47726964;

// Filter bits: one per layer, and one for trigger volumes, which every solid
// object's mask includes so that triggers see all layers.
constexpr int TriggerGroup = 1 << 30;
constexpr int AllLayersMask = (1 << PhysicsLayer::Count) - 1;

} // namespace engine::physics_internal
