/*
 * Finds the ground under the wheels by casting rays through the Bullet world. For each ray castRay
 * makes a GroundRay, whose needsCollision decides which objects count and tests gridded meshes on
 * the spot. Both kinds of hit go into the same callback, so the nearest one wins whichever way it
 * was found.
 */
#include "vehicle/VehicleRaycaster.h"

#include "engine/physics/GriddedMeshShape.h"

namespace vehicle {

namespace {

struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, const btRigidBody& chassis)
        : ClosestRayResultCallback(from, to), Chassis(chassis)
    {
        // The handle is null while the chassis is in no world; the ray then keeps Bullet's default
        // filter.
        if (const btBroadphaseProxy* proxy = chassis.getBroadphaseHandle()) {
            m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            m_collisionFilterMask = proxy->m_collisionFilterMask;
        }
    }
    const btRigidBody& Chassis;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &Chassis || !object->hasContactResponse() || !ClosestRayResultCallback::needsCollision(proxy))
            return false;
        // The ground's mesh answers here, as Bullet would, and is skipped there.
        if (const engine::GriddedMeshShape* mesh = engine::GriddedMeshShape::From(object->getCollisionShape())) {
            mesh->RayTest(*object, m_rayFromWorld, m_rayToWorld, *const_cast<GroundRay*>(this));
            return false;
        }
        return true;
    }
};

} // namespace

VehicleRaycaster::VehicleRaycaster(btDynamicsWorld& world, btRigidBody& chassis)
    : world_(world), chassis_(chassis), fixed_(0, nullptr, &fixedShape_)
{
}

VehicleRaycaster::~VehicleRaycaster() = default;

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result)
{
    GroundRay ray(from, to, chassis_);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit())
        return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    // The fraction runs from 0 at from to 1 at to: a hit 0.45 m down a 0.6 m ray gives 0.75.
    result.m_distFraction = ray.m_closestHitFraction;
    // The vehicle treats what it returns as a rigid body.
    if (const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject))
        return const_cast<btRigidBody*>(body);
    // Null would mean no ground, so other hits return this body, whose zero mass keeps wheel
    // forces from moving it.
    return &fixed_;
}

} // namespace vehicle
