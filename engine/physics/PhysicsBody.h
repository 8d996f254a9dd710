#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"
#include "engine/physics/PhysicsLayer.h"

#include <memory>
#include <vector>

class btCompoundShape;
class btMotionState;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// A rigid body. Its shape is the compound of the solid colliders on its
// object and on descendants that have no body of their own. Its collision
// layer is the Layer of its first solid collider.
//
// Mass and damping may be changed at any time; they take effect at the next
// step. A kinematic body follows its object's transform; a dynamic one writes
// its pose back to the object after every step, and is teleported when code
// moves the object.
class PhysicsBody final : public Component {
public:
    PhysicsBody();
    ~PhysicsBody() override;

    float Mass = 1.0f;   // kilograms
    float LinearDamping = 0.0f;
    float AngularDamping = 0.05f;

    bool IsKinematic() const { return kinematic_; }
    // Kinematic: stops where its transform is and follows it from then on.
    // Dynamic again: resumes from its transform with zero velocity.
    void SetKinematic(bool kinematic);

    Vec3 GetVelocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    // A force applied over the next step, at the centre of mass (world space).
    void AddForce(const Vec3& force);
    void AddImpulse(const Vec3& impulse);

    // The centre of mass relative to the object's origin, in its local space.
    void SetCenterOfMassOffset(const Vec3& offset);
    Vec3 CenterOfMassOffset() const { return comOffset_; }
    // Keeps it upright (walking characters).
    void SetFreezeRotation(bool frozen);
    bool IsRotationFrozen() const { return rotationFrozen_; }

    int Layer() const;
    const std::vector<Collider*>& Colliders() const { return members_; }
    bool IsInWorld() const { return inWorld_; }
    // Lives as long as the component, in the world or not.
    btRigidBody* Native() const { return body_.get(); }

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnRemoved() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    PhysicsWorld& World() const;
    void Enter();
    void Leave();
    void AddMember(Collider& collider);
    void RemoveMember(Collider& collider);
    void RebuildShape();
    void ApplyMass();
    void BeforeStep();
    void AfterStep();
    // Object pose -> Bullet, as a teleport.
    void PushPose();
    bool IsRemoving() const { return removing_; }

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btMotionState> motion_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> members_;
    Vec3 comOffset_{0.0f};
    Vec3 writtenPosition_{0.0f};
    Quat writtenRotation_ = IdentityRotation();
    // What the last AfterStep of a root object read and wrote: while Bullet
    // hands back the same pose (a body asleep) and nothing else changed, it
    // would write the same again.
    struct ReadBack {
        unsigned char Frame[sizeof(float) * 16] = {};
        Vec3 ComOffset{0.0f};
        Vec3 LocalScale{0.0f};
        Vec3 LocalPosition{0.0f};
        Quat LocalRotation = IdentityRotation();
        Vec3 WrittenPosition{0.0f};
        Quat WrittenRotation = IdentityRotation();
        bool IsSet = false;
    };
    ReadBack lastReadBack_;
    float appliedMass_ = -1.0f;
    float appliedLinearDamping_ = -1.0f;
    float appliedAngularDamping_ = -1.0f;
    int appliedLayer_ = PhysicsLayer::Default;
    bool kinematic_ = false;
    bool rotationFrozen_ = false;
    bool inWorld_ = false;
    bool removing_ = false;
};

} // namespace engine
