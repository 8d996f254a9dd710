#pragma once
// Small scene makers shared by the physics tests.
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

// A flat square of ground, top face at y = 0, as a mesh or a box.
inline SceneObject& MakeGround(Runtime& rt, bool asMesh, float half = 50.0f)
{
    SceneObject& ground = rt.CreateObject("Ground");
    if (asMesh) {
        std::vector<Vec3> v{{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        ground.AddComponent<MeshCollider>(v, std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
    } else {
        ground.AddComponent<BoxCollider>(Vec3(2 * half, 1, 2 * half), Vec3(0, -0.5f, 0));
    }
    ground.GetComponent<Collider>()->Layer = PhysicsLayer::Ground;
    return ground;
}

inline SceneObject& MakeBox(Runtime& rt, const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f), float mass = 1.0f)
{
    SceneObject& box = rt.CreateObject(name);
    box.GetTransform().LocalPosition = position;
    box.AddComponent<PhysicsBody>().Mass = mass;
    box.AddComponent<BoxCollider>(size);
    return box;
}

} // namespace physics_test
