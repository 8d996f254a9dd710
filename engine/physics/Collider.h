#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"
#include "engine/physics/PhysicsLayer.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// Base of the colliders. A collider whose object (or an ancestor) carries a
// PhysicsBody is part of that body's compound shape; one with no body above
// it is static scenery; a trigger is a volume of its own that reports
// overlaps and pushes nothing. A hidden object has no physics presence.
//
// The shape is built when the collider enters the world, at the object's
// world scale then. Changes to IsTrigger and Layer are picked up at the next
// step; call Refresh() (or use the setters) after changing Center or a
// subclass's sizes, or to make a change count before the next step. Moving a
// static collider's object is picked up at the next step; moving a child
// collider relative to its body needs a Refresh.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger = false;
    int Layer = PhysicsLayer::Default;
    Vec3 Center{0.0f};   // offset of the shape in the object's local space

    // The body on this object or the nearest ancestor, or null (static).
    PhysicsBody* AttachedBody() const;
    void SetCenter(const Vec3& center);
    void Refresh();
    bool IsInWorld() const { return inWorld_; }

protected:
    Collider();
    // The shape in its own frame, unscaled; Center and the object's pose and
    // scale are applied by the base.
    virtual std::unique_ptr<btCollisionShape> CreateShape() = 0;
    // Where the shape's own origin sits in the object's local space, on top
    // of Center, and a scale on top of the object's (height fields).
    virtual Vec3 ShapeOffset() const { return Vec3(0.0f); }
    virtual Vec3 ShapeScale() const { return Vec3(1.0f); }
    // Frees the shape while out of the world, for subclasses whose shapes
    // point into their own data.
    void DropShape();
    // For changes to data the shape points into: take the collider out and
    // free its shape, change, then put it back the way it was.
    bool BeginChange();
    void EndChange(bool wasInWorld);

    void OnHierarchyActiveChanged(bool active) override;
    void OnRemoved() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    void Enter();
    void Leave();
    PhysicsWorld& World() const;
    // The shape's world frame (object pose with Center applied) and scale.
    void WorldFrame(const Mat4& world, Vec3& position, Quat& rotation, Vec3& scale) const;
    btCollisionShape* Shape();
    // Moves a static collider or a trigger to its object's current pose.
    void SyncSolo();

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;   // static object or ghost; none inside a body
    PhysicsBody* body_ = nullptr;
    Mat4 syncedMatrix_{0.0f};
    Vec3 syncedScale_{1.0f};
    int appliedLayer_ = PhysicsLayer::Default;
    bool inWorld_ = false;
    bool removed_ = false;
};

} // namespace engine
