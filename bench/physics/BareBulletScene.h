#pragma once
#include "bench/physics/BenchGround.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

class btGhostPairCallback;
class btPairCachingGhostObject;
class btRaycastVehicle;
namespace vehicle {
class VehicleRaycaster;
}

// The benchmark's scene in a Bullet world with no engine around it: what the
// physics wrapper is measured against. The meshes are btBvhTriangleMeshShapes,
// the houses static box objects, the volumes btPairCachingGhostObjects with
// the ghost pair callback, and the bus a btRigidBody with a btRaycastVehicle
// set up as the game's vehicle controller sets it up (its raycaster skips
// objects without contact response). Step() drives like the benchmark's
// driver, steps Bullet once and tests each volume's overlaps exactly, as the
// engine's trigger dispatch does.
class BareBulletScene {
public:
    explicit BareBulletScene(int houses);
    ~BareBulletScene();
    BareBulletScene(const BareBulletScene&) = delete;
    BareBulletScene& operator=(const BareBulletScene&) = delete;

    void Step();
    float SpeedKmh() const;
    engine::Vec3 BusPosition() const;
    // Overlapping (volume, object) pairs found by the last Step.
    size_t LastOverlaps() const { return overlaps_; }

private:
    void AddMesh(BenchGround::Mesh mesh);
    void BuildBus();
    void PutBusAtStart();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;

    std::vector<BenchGround::Mesh> meshes_;   // Bullet reads the triangles in place
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshData_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> volumes_;

    std::unique_ptr<btCompoundShape> busShape_;
    std::unique_ptr<btDefaultMotionState> busMotion_;
    std::unique_ptr<btRigidBody> bus_;
    std::unique_ptr<vehicle::VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float steer_ = 0.0f;
    size_t overlaps_ = 0;
};
