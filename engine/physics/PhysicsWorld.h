#pragma once
#include "engine/MathTypes.h"
#include "engine/physics/PhysicsLayer.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerContacts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
struct btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class PhysicsBody;
class Runtime;

// The physics world, stepped by the runtime at a fixed 0.02 s of game time.
//
// Step(dt) pushes poses set by code into Bullet (kinematic bodies follow
// their transform every step; a dynamic body whose transform was changed by
// code since the last write-back is teleported there), advances Bullet by
// exactly one internal step, then writes the dynamic bodies' poses back to
// their scene objects.
//
// DispatchTriggers() compares each trigger's exact overlaps with the last
// step's and sends enter (first step), stay (every later step) and leave
// (the step it stops) to the enabled behaviours of both sides, once per step
// per trigger and body, however many colliders the body is made of (see
// TriggerContacts): the trigger's object gets a collider of the body; the
// body's object, and an object of the body with colliders of its own, get
// the trigger collider. Rules at the edges:
//   - a trigger reports solid colliders of every layer, never other triggers,
//     and never static scenery when it is static itself;
//   - hiding either side ends its contacts with a leave at the next dispatch,
//     delivered to whichever side is still active;
//   - a contact whose collider or object is being destroyed gets no further
//     callbacks and is dropped silently when the collider goes; a body that
//     loses one of several overlapping colliders stays in;
//   - a side hidden or destroyed by an earlier callback of the same dispatch
//     gets nothing more from that dispatch.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(double dt);
    void DispatchTriggers();
    int64_t StepCount() const { return steps_; }

    // The layer matrix; symmetric. Changing it refreshes every object's filter.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // The closest solid collider along dir (normalised here) within maxDistance.
    bool Raycast(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit, bool includeTriggers = false) const;
    // The same for static colliders only (ground, buildings, bridges): the ray
    // passes through every body, so a camera's sight line from inside a bus
    // does not stop at the bus or at a passenger.
    bool RaycastScenery(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit) const;

    // Bullet's filter group and mask of a solid collider on a layer.
    int FilterGroup(int layer) const;
    int FilterMask(int layer) const;

    btDiscreteDynamicsWorld& Native() { return *world_; }
    Runtime& GetRuntime() const { return runtime_; }

private:
    friend class Collider;
    bool CastRay(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit, bool includeTriggers, bool sceneryOnly) const;

    friend class PhysicsBody;

    void AddBody(PhysicsBody& body);
    void RemoveBody(PhysicsBody& body);
    void AddSolo(Collider& collider);   // a static collider or a trigger
    void RemoveSolo(Collider& collider);
    void ForgetCollider(Collider& collider);
    void RefreshFilters();
    void RefreshFilter(btCollisionObject& object);
    void ApplyFieldChanges();
    void SyncSolos(const std::vector<Collider*>& list);
    void CollectOverlaps(Collider& trigger, std::vector<TriggerContacts::Pair>& out);
    void Deliver(TriggerContacts::Event event, const TriggerContacts::Contact& contact);

    Runtime& runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::array<uint32_t, PhysicsLayer::Count> masks_{};

    std::vector<PhysicsBody*> bodies_;
    std::vector<Collider*> statics_;
    std::vector<Collider*> triggers_;
    TriggerContacts contacts_;   // as of the last dispatch
    int64_t steps_ = 0;
};

} // namespace engine
