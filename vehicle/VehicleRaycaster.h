#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

namespace vehicle {

// The wheels' ground rays. Unlike Bullet's default one it looks past
// trigger volumes (objects with no contact response) and the bus itself,
// honours the bus's collision mask, and lets the wheels stand on static
// scenery, which is not a rigid body, through a fixed stand-in body.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDynamicsWorld& world, btRigidBody& chassis);
    ~VehicleRaycaster() override;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    btRigidBody& chassis_;
    btEmptyShape fixedShape_;
    btRigidBody fixed_;
};

} // namespace vehicle
