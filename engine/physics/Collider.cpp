/*
 * Puts a collider's shape into the physics world and takes it out again, either as a member of a
 * body's compound or as a static or ghost object of its own. Activation, removal and Refresh all
 * come down to Enter and Leave, which inWorld_ keeps in pairs; body_ and object_ record the route
 * taken, so that Leave undoes the right one. The shape is built when first needed and kept between
 * stays until a change drops it.
 */
#include "engine/physics/Collider.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <typeinfo>

namespace engine {

Collider::Collider() = default;
Collider::~Collider() = default;

PhysicsWorld& Collider::World() const { return GetRuntime().Physics(); }

PhysicsBody* Collider::AttachedBody() const
{
    // The first body on its way in or staying, on the nearest object up the
    // tree that has one. Trigger dispatch asks for every volume on every
    // step, so the components are told apart by their exact type (the body
    // is final) rather than by a cast through the class tree.
    for (const SceneObject* o = &Owner(); o; o = o->Parent())
        for (const auto& c : o->Components()) {
            const Component& component = *c;
            if (!component.IsPendingDestroy() && typeid(component) == typeid(PhysicsBody))
                if (auto* body = static_cast<PhysicsBody*>(c.get()); !body->IsRemoving())
                    return body;
        }
    return nullptr;
}

void Collider::SetCenter(const Vec3& center)
{
    Center = center;
    Refresh();
}

void Collider::Refresh()
{
    EndChange(BeginChange());
}

bool Collider::BeginChange()
{
    // Leave comes before the reset, since the Bullet object or the body's compound refers to the
    // shape until then.
    bool was = inWorld_;
    Leave();
    shape_.reset();
    return was;
}

void Collider::EndChange(bool wasInWorld)
{
    // Enter makes its own checks again, so a collider hidden or removed in the meantime stays out.
    if (wasInWorld)
        Enter();
}

void Collider::DropShape()
{
    if (!inWorld_)
        shape_.reset();
}

btCollisionShape* Collider::Shape()
{
    if (!shape_) {
        shape_ = CreateShape();
        shape_->setUserPointer(this);
    }
    return shape_.get();
}

void Collider::OnHierarchyActiveChanged(bool active)
{
    if (active)
        Enter();
    else
        Leave();
}

void Collider::OnRemoved()
{
    // Set first, so that no later activation or Refresh can bring the collider back in.
    removed_ = true;
    Leave();
    World().ForgetCollider(*this);
}

void Collider::WorldFrame(const Mat4& world, Vec3& position, Quat& rotation, Vec3& scale) const
{
    // The column lengths are the scale, and dividing them out leaves the rotation. An axis
    // flattened to almost nothing keeps its identity column instead of being divided by zero.
    scale = Vec3(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    glm::mat3 basis(1.0f);
    for (int i = 0; i < 3; ++i)
        if (scale[i] > 1e-9f)
            basis[i] = Vec3(world[i]) / scale[i];
    rotation = glm::normalize(glm::quat_cast(basis));
    // Center goes through the whole matrix, so it is scaled and turned too: (0, 1, 0) under a
    // scale of 2 lands 2 units from the object.
    position = Vec3(world * Vec4(Center + ShapeOffset(), 1.0f));
    scale *= ShapeScale();
}

void Collider::Enter()
{
    // Callers need not check first: a second Enter, or one for a hidden or dying object, does
    // nothing.
    if (inWorld_ || removed_ || IsPendingDestroy() || Owner().IsPendingDestroy() || !Owner().IsActiveInHierarchy())
        return;
    btCollisionShape* shape = Shape();
    PhysicsBody* body = IsTrigger ? nullptr : AttachedBody();
    inWorld_ = true;
    if (body) {
        body_ = body;
        body->AddMember(*this);   // the body places and scales the shape
        return;
    }
    Mat4 world = Owner().GetTransform().WorldMatrix();
    Vec3 position, scale;
    Quat rotation;
    WorldFrame(world, position, rotation, scale);
    shape->setLocalScaling(ToBullet(glm::abs(scale)));
    if (IsTrigger) {
        object_ = std::make_unique<btPairCachingGhostObject>();
        object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    object_->setCollisionShape(shape);
    object_->setUserPointer(this);
    object_->setUserIndex(physics_internal::SoloObject);
    object_->setWorldTransform(ToBullet(position, rotation));
    // Kept for SyncSolo, which compares against them to see what has changed.
    syncedMatrix_ = world;
    syncedScale_ = scale;
    World().AddSolo(*this);
}

void Collider::Leave()
{
    if (!inWorld_)
        return;
    inWorld_ = false;
    if (body_) {
        PhysicsBody* body = body_;
        body_ = nullptr;
        body->RemoveMember(*this);
    } else if (object_) {
        // The world has to let go of the object before it is freed.
        World().RemoveSolo(*this);
        object_.reset();
    }
}

void Collider::SyncSolo()
{
    Mat4 world = Owner().GetTransform().WorldMatrix();
    // An object that has not moved costs only this comparison.
    if (world == syncedMatrix_)
        return;
    syncedMatrix_ = world;
    Vec3 position, scale;
    Quat rotation;
    WorldFrame(world, position, rotation, scale);
    if (scale != syncedScale_) {
        syncedScale_ = scale;
        shape_->setLocalScaling(ToBullet(glm::abs(scale)));
    }
    object_->setWorldTransform(ToBullet(position, rotation));
    // Bullet's broadphase keeps a bounding box of its own for the object, which would otherwise
    // stay at the old place.
    World().Native().updateSingleAabb(object_.get());
}

} // namespace engine
