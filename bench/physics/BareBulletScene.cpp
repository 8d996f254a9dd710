/*
 * Assembles a Bullet world by hand and drives one bus through it in steps of 0.02 s. The
 * constructor makes the world first, then the static ground and houses, the ghost volumes and
 * finally the bus; the members own these objects while the world holds plain pointers to them.
 * Step() works from the current pose: it returns the bus to the start if needed, sets wheels and
 * drag, advances Bullet once, then counts the volumes touched.
 */
#include "bench/physics/BareBulletScene.h"

#include "vehicle/VehicleRaycaster.h"
#include "vehicle/VehicleTuning.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

constexpr float Mass = 10000.0f;
// From the bus's own origin to its centre of mass. Bullet places a body's origin at its centre of
// mass, so shapes and wheels subtract this, the start pose adds it and BusPosition() takes it off
// again.
const btVector3 CenterOfMass(0.0f, 0.75f, -0.3f);

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// What the engine's trigger dispatch asks of each pair: do the shapes touch.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool IsTouching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet can report points that are close but still apart, with a positive distance. One
        // point at zero or below is enough, and later points never clear the flag.
        if (cp.getDistance() <= 0)
            IsTouching = true;
        return 0;
    }
};

} // namespace

BareBulletScene::BareBulletScene(int houses)
{
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    ghostCallback_ = std::make_unique<btGhostPairCallback>();
    // Without this callback the pair cache would not tell the ghosts about their overlaps, and
    // Step() would find their lists empty.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback_.get());

    // Room for both meshes up front, so adding the second does not move the first after Bullet has
    // been given pointers into it.
    meshes_.reserve(2);
    AddMesh(BenchGround::Terrain());
    AddMesh(BenchGround::Roads());
    for (const BenchGround::House& h : BenchGround::Houses(houses)) {
        // btBoxShape takes half extents, hence the 0.5.
        auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(ToBt(h.Size * 0.5f)));
        auto& object = statics_.emplace_back(std::make_unique<btCollisionObject>());
        object->setCollisionShape(shape.get());
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(h.Position)));
        world_->addCollisionObject(object.get());
    }
    for (int i = 0; i < BenchGround::VolumeCount; ++i) {
        auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(ToBt(BenchGround::VolumeSize() * 0.5f)));
        auto& ghost = volumes_.emplace_back(std::make_unique<btPairCachingGhostObject>());
        ghost->setCollisionShape(shape.get());
        // Lets the bus drive through the volume, and is also what makes Step() skip one volume
        // overlapping another.
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(BenchGround::VolumePosition(i))));
        world_->addCollisionObject(ghost.get());
    }
    BuildBus();
}

BareBulletScene::~BareBulletScene()
{
    // Members are destroyed in reverse order, so the bus, the shapes and the static objects go
    // before the world. Detaching them here keeps the world from reaching freed objects in its own
    // destructor. The loop runs backwards because each removal shortens the array.
    world_->removeAction(vehicle_.get());
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
}

void BareBulletScene::AddMesh(BenchGround::Mesh mesh)
{
    // The pointers below have to come from the stored mesh, since the parameter is gone on return.
    BenchGround::Mesh& m = meshes_.emplace_back(std::move(mesh));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m.Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(m.Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.Vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto& data = meshData_.emplace_back(std::make_unique<btTriangleIndexVertexArray>());
    data->addIndexedMesh(part, PHY_INTEGER);
    // The flags ask for compressed bounding boxes and for the tree to be built now, which reads
    // the triangles, so the index array must already be filled.
    auto& shape = shapes_.emplace_back(std::make_unique<btBvhTriangleMeshShape>(data.get(), true, true));
    auto& object = statics_.emplace_back(std::make_unique<btCollisionObject>());
    object->setCollisionShape(shape.get());
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(object.get());
}

void BareBulletScene::BuildBus()
{
    // The same body as the benchmark's bus: a 3 x 2.6 x 12 m box 1.6 m up,
    // placed relative to the centre of mass.
    shapes_.emplace_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1.3f, 6.0f)));
    busShape_ = std::make_unique<btCompoundShape>();
    // Relative to the centre of mass the box sits 1.6 - 0.75 = 0.85 up and 0.3 forward. The
    // compound keeps a plain pointer to the box, which shapes_ owns.
    busShape_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 1.6f, 0.0f) - CenterOfMass), shapes_.back().get());
    btVector3 inertia(0, 0, 0);
    busShape_->calculateLocalInertia(Mass, inertia);
    busMotion_ = std::make_unique<btDefaultMotionState>();
    bus_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(Mass, busMotion_.get(), busShape_.get(), inertia));
    bus_->setDamping(0.0f, 0.05f);
    // Placed before it joins the world, so that its first bounding box is already at the start.
    PutBusAtStart();
    world_->addRigidBody(bus_.get());

    const vehicle::VehicleTuning t;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = t.SuspensionStiffness;
    tuning.m_suspensionCompression = t.DampingCompression;
    tuning.m_suspensionDamping = t.DampingRelaxation;
    tuning.m_maxSuspensionTravelCm = t.SuspensionTravel * 100.0f;
    tuning.m_frictionSlip = t.FrictionSlip;
    tuning.m_maxSuspensionForce = t.MaxSuspensionForce;
    raycaster_ = std::make_unique<vehicle::VehicleRaycaster>(*world_, *bus_);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, bus_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    // How far the springs are pressed at rest. Bullet multiplies stiffness by the chassis mass, so
    // with four wheels sharing the weight the mass cancels out: a stiffness of 50 would give 9.81
    // / 200, about 0.05 m.
    const float sag = 9.81f / (t.SuspensionStiffness * 4.0f);
    for (float z : {3.6f, -2.4f})
        for (float x : {-1.2f, 1.2f}) {
            // The wheel hangs below this point by the rest length less the sag, so once settled
            // its centre is at 0.5, equal to its radius.
            btVector3 connection = btVector3(x, 0.5f, z) - CenterOfMass + btVector3(0.0f, t.SuspensionRestLength - sag, 0.0f);
            // The last argument marks the front pair, which Step() steers; the other pair gets the
            // engine force.
            btWheelInfo& info = vehicle_->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   t.SuspensionRestLength, 0.5f, tuning, z > 0.0f);
            info.m_rollInfluence = t.RollInfluence;
        }
    vehicle_->resetSuspension();
    // A body that fell asleep would stop responding to the forces Step() applies.
    bus_->setActivationState(DISABLE_DEACTIVATION);
    world_->addAction(vehicle_.get());
}

// Sets the pose everywhere Bullet keeps it, so no stale one is left to interpolate from. Velocity
// is untouched: a bus put back from the road's end carries on at speed.
void BareBulletScene::PutBusAtStart()
{
    btTransform frame(btQuaternion::getIdentity(), ToBt(BenchGround::BusStart()) + CenterOfMass);
    bus_->setWorldTransform(frame);
    bus_->setInterpolationWorldTransform(frame);
    busMotion_->setWorldTransform(frame);
    bus_->activate(true);
}

float BareBulletScene::SpeedKmh() const { return vehicle_->getCurrentSpeedKmHour(); }

Vec3 BareBulletScene::BusPosition() const
{
    const btTransform& frame = bus_->getWorldTransform();
    // The offset turns with the body, so it is rotated before being taken off.
    btVector3 p = frame.getOrigin() - frame.getBasis() * CenterOfMass;
    return Vec3(p.x(), p.y(), p.z());
}

void BareBulletScene::Step()
{
    if (BenchGround::IsPastRoadEnd(BusPosition()))
        PutBusAtStart();

    // Full throttle on the rear wheels up to about the controller's governed
    // speed, steering toward the road's centre line at the controller's rate.
    const btTransform& frame = bus_->getWorldTransform();
    btVector3 forward = frame.getBasis() * btVector3(0, 0, 1);
    const float target = glm::radians(35.0f) * BenchGround::SteerToRoad(BusPosition(), Vec3(forward.x(), forward.y(), forward.z()));
    // 70 degrees a second is 1.4 degrees a step, so going from straight to the full 35 takes 25
    // steps. The angle is kept in steer_ between steps.
    const float rate = glm::radians(70.0f) * 0.02f;
    steer_ += std::clamp(target - steer_, -rate, rate);
    const float drive = SpeedKmh() < 66.0f ? 8000.0f : 0.0f;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const bool steered = vehicle_->getWheelInfo(i).m_bIsFrontWheel;
        vehicle_->applyEngineForce(steered ? 0.0f : drive, i);
        vehicle_->setBrake(0.0f, i);
        vehicle_->setSteeringValue(steered ? steer_ : 0.0f, i);
    }
    const btVector3 velocity = bus_->getLinearVelocity();
    const float speed = velocity.length();
    // Drag against the motion, 900 + 3 * 18 * 18 = 1872 at 18 m/s. The speed test avoids dividing
    // by zero. The force has to be added before the step, which clears forces when it ends.
    if (speed > 0.05f)
        bus_->applyCentralForce(-velocity / speed * (900.0f + 3.0f * speed * speed));

    // With zero substeps allowed, Bullet advances by exactly the time given and carries no
    // remainder over.
    world_->stepSimulation(0.02f, 0, 0.02f);

    // The volumes are static: each reports the bodies it overlaps exactly.
    overlaps_ = 0;
    for (auto& ghost : volumes_) {
        btAlignedObjectArray<btCollisionObject*>& others = ghost->getOverlappingPairs();
        for (int i = 0; i < others.size(); ++i) {
            btCollisionObject* other = others[i];
            // The ghost's list holds candidates by bounding box. Dropping statics and other
            // volumes leaves the bus for the costlier exact test.
            if (!other->hasContactResponse() || other->isStaticObject())
                continue;
            TouchTest test;
            world_->contactPairTest(ghost.get(), other, test);
            overlaps_ += test.IsTouching ? 1 : 0;
        }
    }
}
