/*
 * Ties a scene object's transform to a Bullet rigid body whose compound shape is built from its
 * member colliders. Entering the world rebuilds the shape, pushes the object's pose and adds the
 * body, then makes colliders that were already there join it; leaving undoes this. Around each
 * step, BeforeStep hands changed fields and poses to Bullet and AfterStep writes the result back
 * for dynamic bodies. The written pose kept between the two tells a move made by code from one
 * made by the simulation. Bullet's pose is that of the centre of mass, so conversions go through
 * comOffset_.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Bullet takes a mass of zero to mean an immovable body, so a dynamic one is held above it.
constexpr float MinimumMass = 0.001f;

void CollectColliders(SceneObject& object, const PhysicsBody& self, std::vector<Collider*>& out)
{
    for (Collider* c : object.GetComponents<Collider>())
        out.push_back(c);
    for (SceneObject* child : object.Children()) {
        // A body further down owns the colliders below it.
        PhysicsBody* nested = child->GetComponent<PhysicsBody>();
        if (!nested || nested == &self)
            CollectColliders(*child, self, out);
    }
}
} // namespace

PhysicsBody::PhysicsBody()
{
    // The rigid body keeps plain pointers to the compound and the motion state; both are declared
    // before it in the class and so outlive it.
    compound_ = std::make_unique<btCompoundShape>();
    motion_ = std::make_unique<btDefaultMotionState>();
    btRigidBody::btRigidBodyConstructionInfo info(Mass, motion_.get(), compound_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    // World code reads this index before casting the user pointer back to a PhysicsBody.
    body_->setUserIndex(physics_internal::BodyObject);
}

PhysicsBody::~PhysicsBody() = default;

PhysicsWorld& PhysicsBody::World() const { return GetRuntime().Physics(); }

int PhysicsBody::Layer() const
{
    return members_.empty() ? PhysicsLayer::Default : members_.front()->Layer;
}

void PhysicsBody::OnHierarchyActiveChanged(bool active)
{
    if (active)
        Enter();
    else
        Leave();
}

void PhysicsBody::OnRemoved()
{
    // Set before Leave makes the colliders enter again; Enter refuses this body while it is set.
    removing_ = true;
    Leave();
}

void PhysicsBody::Enter()
{
    if (inWorld_ || removing_ || IsPendingDestroy() || Owner().IsPendingDestroy() || !Owner().IsActiveInHierarchy())
        return;
    // inWorld_ is still false, so this only builds the shape; AddBody below does the adding, once
    // the pose is in place.
    RebuildShape();
    body_->setDamping(LinearDamping, AngularDamping);
    appliedLinearDamping_ = LinearDamping;
    appliedAngularDamping_ = AngularDamping;
    if (kinematic_)
        body_->setActivationState(DISABLE_DEACTIVATION);
    PushPose();
    World().AddBody(*this);
    // Must be set before the colliders below join, because AddMember rebuilds the compound only
    // for a body in the world.
    inWorld_ = true;
    // Colliders that came into the world before this body did were static
    // (or another body's); they belong here now.
    std::vector<Collider*> colliders;
    CollectColliders(Owner(), *this, colliders);
    for (Collider* c : colliders) {
        if (c->inWorld_ && !c->IsTrigger && c->body_ != this && c->AttachedBody() == this) {
            c->Leave();
            c->Enter();
        }
    }
}

void PhysicsBody::Leave()
{
    if (!inWorld_)
        return;
    World().RemoveBody(*this);
    // Cleared before the loop, so that membership changes no longer rebuild the shape and put the
    // body back into the world.
    inWorld_ = false;
    // Colliders still in an active hierarchy (this body was removed, not
    // hidden) go back to being static or join a body further up.
    std::vector<Collider*> members = members_;
    // Walks a copy, since RemoveMember erases from members_.
    for (Collider* c : members) {
        c->Leave();
        c->Enter();
    }
}

void PhysicsBody::AddMember(Collider& collider)
{
    if (std::find(members_.begin(), members_.end(), &collider) != members_.end())
        return;
    members_.push_back(&collider);
    if (inWorld_)
        RebuildShape();
}

void PhysicsBody::RemoveMember(Collider& collider)
{
    members_.erase(std::remove(members_.begin(), members_.end(), &collider), members_.end());
    // The shape may be freed right after this; the compound must not point at it.
    if (btCollisionShape* shape = collider.shape_.get())
        compound_->removeChildShape(shape);
    if (inWorld_)
        RebuildShape();
}

void PhysicsBody::RebuildShape()
{
    while (compound_->getNumChildShapes() > 0)
        compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    Transform& t = GetTransform();
    btTransform frame = ToBullet(t.Position(), t.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBullet(comOffset_));
    // Brings world poses into the centre of mass frame. With an unrotated object at the origin and
    // an offset of (0, 0.5, 0), a collider at (0, 2, 0) becomes a child at (0, 1.5, 0).
    btTransform toBody = frame.inverse();
    for (Collider* c : members_) {
        Vec3 position, scale;
        Quat rotation;
        c->WorldFrame(c->Owner().GetTransform().WorldMatrix(), position, rotation, scale);
        btCollisionShape* shape = c->Shape();
        // Sizes are taken without sign: a mirrored scale of (-2, 1, 1) is applied as (2, 1, 1).
        shape->setLocalScaling(ToBullet(glm::abs(scale)));
        compound_->addChildShape(toBody * ToBullet(position, rotation), shape);
    }
    // Adding a child only grows the compound's bounds, so they are worked out afresh to drop what
    // removed children left.
    compound_->recalculateLocalAabb();
    ApplyMass();
    if (inWorld_) {
        // Re-adding drops cached contacts and takes up a changed layer.
        World().Native().removeRigidBody(body_.get());
        // The removal goes straight to Bullet, not through RemoveBody, so the world's own list of
        // bodies keeps its entry and AddBody adds no second one.
        World().AddBody(*this);
    }
}

void PhysicsBody::ApplyMass()
{
    if (kinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        btScalar mass = std::max(Mass, MinimumMass);
        // This stands when the compound has no children to work an inertia from.
        btVector3 inertia(mass, mass, mass);
        if (compound_->getNumChildShapes() > 0)
            compound_->calculateLocalInertia(mass, inertia);
        body_->setMassProps(mass, inertia);
    }
    body_->setAngularFactor(rotationFrozen_ ? 0.0f : 1.0f);
    body_->updateInertiaTensor();
    // Records the raw field, not the raised mass: with Mass at 0, storing 0.001 would make
    // BeforeStep apply it again on every step.
    appliedMass_ = Mass;
}

// Velocities are left alone, so a dynamic body that is teleported keeps moving as before.
void PhysicsBody::PushPose()
{
    Transform& t = GetTransform();
    writtenPosition_ = t.Position();
    writtenRotation_ = t.Rotation();
    btTransform frame = ToBullet(writtenPosition_, writtenRotation_) * btTransform(btQuaternion::getIdentity(), ToBullet(comOffset_));
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    motion_->setWorldTransform(frame);
    body_->activate(true);
}

void PhysicsBody::BeforeStep()
{
    if (appliedMass_ != Mass && !kinematic_)
        ApplyMass();
    if (appliedLinearDamping_ != LinearDamping || appliedAngularDamping_ != AngularDamping) {
        body_->setDamping(LinearDamping, AngularDamping);
        appliedLinearDamping_ = LinearDamping;
        appliedAngularDamping_ = AngularDamping;
    }
    Transform& t = GetTransform();
    if (kinematic_) {
        // Bullet reads the target from the motion state and derives the
        // velocity that pushes what the body meets.
        btTransform frame = ToBullet(t.Position(), t.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBullet(comOffset_));
        motion_->setWorldTransform(frame);
    } else if (t.Position() != writtenPosition_ || t.Rotation() != writtenRotation_) {
        // AfterStep stored the pose as the transform returned it, so any difference here means
        // that something else moved the object.
        PushPose();
    }
}

void PhysicsBody::AfterStep()
{
    if (kinematic_)
        return;
    const btTransform& frame = body_->getWorldTransform();
    Transform& t = GetTransform();
    static_assert(sizeof(btTransform) == sizeof(ReadBack::Frame), "a Bullet pose is 16 floats");
    ReadBack& last = lastReadBack_;
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // A child's world pose also depends on its parents, which the record does not cover, so only
    // roots may skip the write.
    const bool isRoot = t.Parent() == nullptr;
    if (last.IsSet && isRoot && std::memcmp(last.Frame, &frame, sizeof last.Frame) == 0 && same(last.ComOffset, comOffset_) &&
        same(last.LocalScale, t.LocalScale) && same(last.LocalPosition, t.LocalPosition) && same(last.LocalRotation, t.LocalRotation) &&
        same(last.WrittenPosition, writtenPosition_) && same(last.WrittenRotation, writtenRotation_))
        return;
    Quat rotation = FromBullet(frame.getRotation());
    // Steps back from the centre of mass to the object's origin: an unrotated centre at (0, 1.5,
    // 0) with offset (0, 0.5, 0) gives (0, 1, 0).
    Vec3 position = FromBullet(frame.getOrigin()) - rotation * comOffset_;
    t.SetRotation(rotation);
    t.SetPosition(position);
    // Read back rather than copied from the values above, since conversion through a parent can
    // round them and BeforeStep would take that for a move.
    writtenPosition_ = t.Position();
    writtenRotation_ = t.Rotation();
    last.IsSet = isRoot;
    if (isRoot) {
        std::memcpy(last.Frame, &frame, sizeof last.Frame);
        last.ComOffset = comOffset_;
        last.LocalScale = t.LocalScale;
        last.LocalPosition = t.LocalPosition;
        last.LocalRotation = t.LocalRotation;
        last.WrittenPosition = writtenPosition_;
        last.WrittenRotation = writtenRotation_;
    }
}

void PhysicsBody::SetKinematic(bool kinematic)
{
    if (kinematic == kinematic_)
        return;
    kinematic_ = kinematic;
    // Taken out before its flags and mass change, because Bullet files a body as static or not
    // when it is added.
    if (inWorld_)
        World().Native().removeRigidBody(body_.get());
    int flags = body_->getCollisionFlags();
    body_->setCollisionFlags(kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT));
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    ApplyMass();
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION.
    body_->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    PushPose();
    if (inWorld_)
        World().AddBody(*this);
}

Vec3 PhysicsBody::GetVelocity() const { return FromBullet(body_->getLinearVelocity()); }
Vec3 PhysicsBody::GetAngularVelocity() const { return FromBullet(body_->getAngularVelocity()); }

void PhysicsBody::SetVelocity(const Vec3& velocity)
{
    if (kinematic_)
        return;
    body_->setLinearVelocity(ToBullet(velocity));
    // Setting a velocity does not wake a sleeping body by itself.
    body_->activate(true);
}

void PhysicsBody::SetAngularVelocity(const Vec3& velocity)
{
    if (kinematic_)
        return;
    body_->setAngularVelocity(ToBullet(velocity));
    body_->activate(true);
}

void PhysicsBody::AddForce(const Vec3& force)
{
    if (kinematic_)
        return;
    body_->applyCentralForce(ToBullet(force));
    body_->activate(true);
}

void PhysicsBody::AddImpulse(const Vec3& impulse)
{
    if (kinematic_)
        return;
    // Changes the velocity at once, by the mass last applied: 10 on a 2 kg body adds 5 m/s.
    body_->applyCentralImpulse(ToBullet(impulse));
    body_->activate(true);
}

void PhysicsBody::SetCenterOfMassOffset(const Vec3& offset)
{
    if (offset == comOffset_)
        return;
    comOffset_ = offset;
    // The children are placed relative to the centre of mass.
    RebuildShape();
    // The object stays put, but Bullet's pose is the centre of mass, which has just moved.
    PushPose();
}

void PhysicsBody::SetFreezeRotation(bool frozen)
{
    rotationFrozen_ = frozen;
    body_->setAngularFactor(frozen ? 0.0f : 1.0f);
    // The factor only stops new torque from acting; spin already there would carry on.
    if (frozen)
        body_->setAngularVelocity(btVector3(0, 0, 0));
}

} // namespace engine
