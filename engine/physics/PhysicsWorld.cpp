#include "engine/physics/PhysicsWorld.h"

#include "engine/Behaviour.h"
#include "engine/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/LeafRayBroadphase.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

using namespace physics_internal;

namespace {

int ClampLayer(int layer) { return std::clamp(layer, 0, PhysicsLayer::Count - 1); }

// The collider a contact or ray result belongs to: shapes carry their
// collider; a mesh's triangles are wrapped below the mesh's own wrapper.
Collider* ColliderOf(const btCollisionObjectWrapper* wrapper)
{
    for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer())
            return static_cast<Collider*>(p);
    const btCollisionObject* object = wrapper->getCollisionObject();
    if (object->getUserIndex() == SoloObject)
        return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

bool IsGone(const Collider& c)
{
    return c.IsPendingDestroy() || c.Owner().IsPendingDestroy();
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* Ghost = nullptr;
    std::vector<Collider*> Hits;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        if (cp.getDistance() > 0)
            return 0;
        Collider* other = ColliderOf(a->getCollisionObject() == Ghost ? b : a);
        if (other && std::find(Hits.begin(), Hits.end(), other) == Hits.end())
            Hits.push_back(other);
        return 0;
    }
};

// Bullet's contact pass, minus the pairs that can never need contacts:
// scenery against scenery, and anything against a trigger (triggers are
// tested exactly, and only when asked, in DispatchTriggers). Some collision
// algorithms ask this too, so the exact trigger test switches it off.
class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config)
    {
        setNearCallback(&ContactDispatcher::NearCallback);
    }
    bool IsExactTest = false;

    // Capsules wholly inside a trigger's box are known to overlap it without
    // Bullet's convex test (TriggerCapsuleBoxAlgorithm below).
    void UseContainedCapsuleTest(btDefaultCollisionConfiguration& config);
    btPersistentManifold* Witness() { return witness_.get(); }

    // What is known of the pairs below is only good while the pairs live.
    void ForgetSettled()
    {
        settled_.clear();
        overlaps_.clear();
    }

    // The exact trigger test of a volume against a body asleep: a function
    // of the two shapes and poses only (it makes its own algorithms each
    // time), so its answer stands while neither changes.
    struct Overlap {
        btTransform GhostPose;
        btTransform OtherPose;
        const btCollisionShape* GhostShape = nullptr;
        const btCollisionShape* OtherShape = nullptr;
        int OtherRevision = -1;
        btVector3 GhostMin{0, 0, 0};
        btVector3 GhostMax{0, 0, 0};
        btVector3 GhostScale{0, 0, 0};
        std::vector<Collider*> Hits;
    };
    // The remembered answer for this pair as they stand now, or null.
    const Overlap* KnownOverlap(const btCollisionObject* ghost, const btCollisionObject* other)
    {
        if (overlaps_.empty())
            return nullptr;
        auto found = overlaps_.find(PairKey{ghost, other});
        if (found == overlaps_.end())
            return nullptr;
        Overlap now;
        Describe(ghost, other, now);
        const Overlap& known = found->second;
        if (!SamePose(known.GhostPose, now.GhostPose) || !SamePose(known.OtherPose, now.OtherPose) || known.GhostShape != now.GhostShape ||
            known.OtherShape != now.OtherShape || known.OtherRevision != now.OtherRevision || !SameBits(known.GhostMin, now.GhostMin) ||
            !SameBits(known.GhostMax, now.GhostMax) || !SameBits(known.GhostScale, now.GhostScale)) {
            overlaps_.erase(found);
            return nullptr;
        }
        return &known;
    }
    void RememberOverlap(const btCollisionObject* ghost, const btCollisionObject* other, const std::vector<Collider*>& hits)
    {
        Overlap& known = overlaps_[PairKey{ghost, other}];
        Describe(ghost, other, known);
        known.Hits = hits;
    }
    void ForgetOverlap(const btCollisionObject* ghost, const btCollisionObject* other)
    {
        if (!overlaps_.empty())
            overlaps_.erase(PairKey{ghost, other});
    }

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        if (IsExactTest)
            return true;
        if (!a->hasContactResponse() || !b->hasContactResponse())
            return false;
        if (a->isStaticObject() && b->isStaticObject())
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }

private:
    // A body asleep against scenery (a waiting passenger on the ground):
    // neither moves, yet Bullet tests the pair again on every step, since
    // scenery counts as awake. When one test left the pair's contacts as
    // they were (but for the points' ages), the next test from the same
    // poses, shapes and contacts is the same function of the same inputs
    // and leaves them so again: it is skipped and only the ages move on, as
    // the test would have moved them. Anything that differs (a pose, a shape,
    // a contact, the algorithm) runs the test again.
    struct Settled {
        const btCollisionAlgorithm* Algorithm = nullptr;
        const btCollisionShape* ShapeA = nullptr;
        const btCollisionShape* ShapeB = nullptr;
        int RevisionA = -1;
        int RevisionB = -1;
        btTransform PoseA;
        btTransform PoseB;
        btScalar TimeStep = 0;
        std::vector<btPersistentManifold*> Manifolds;
        std::vector<int> Counts;
        std::vector<btManifoldPoint> Points;   // ages set to 0
        std::vector<int> AgeSteps;             // what one test adds to each point's age
    };
    struct PairKey {
        const void* A;
        const void* B;
        bool operator==(const PairKey& o) const { return A == o.A && B == o.B; }
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const
        {
            return std::hash<const void*>()(k.A) * 31u + std::hash<const void*>()(k.B);
        }
    };

    static int Revision(const btCollisionShape* shape)
    {
        return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    }
    static bool SamePose(const btTransform& x, const btTransform& y) { return std::memcmp(&x, &y, sizeof(btTransform)) == 0; }
    static bool SameBits(const btVector3& x, const btVector3& y) { return std::memcmp(&x, &y, sizeof(btVector3)) == 0; }
    static void Describe(const btCollisionObject* ghost, const btCollisionObject* other, Overlap& out)
    {
        out.GhostPose = ghost->getWorldTransform();
        out.OtherPose = other->getWorldTransform();
        out.GhostShape = ghost->getCollisionShape();
        out.OtherShape = other->getCollisionShape();
        out.OtherRevision = Revision(out.OtherShape);
        btTransform identity;
        identity.setIdentity();
        out.GhostShape->getAabb(identity, out.GhostMin, out.GhostMax);
        out.GhostScale = out.GhostShape->getLocalScaling();
    }
    static bool SamePoint(btManifoldPoint x, btManifoldPoint y)
    {
        x.m_lifeTime = 0;
        y.m_lifeTime = 0;
        return std::memcmp(static_cast<const void*>(&x), static_cast<const void*>(&y), sizeof(btManifoldPoint)) == 0;
    }

    // The pair's contacts as they stand: manifolds, their point counts and points.
    static void Capture(btCollisionAlgorithm& algorithm, btManifoldArray& scratch, Settled& out)
    {
        scratch.resize(0);
        algorithm.getAllContactManifolds(scratch);
        out.Manifolds.clear();
        out.Counts.clear();
        out.Points.clear();
        out.AgeSteps.clear();
        for (int m = 0; m < scratch.size(); ++m) {
            btPersistentManifold* manifold = scratch[m];
            out.Manifolds.push_back(manifold);
            out.Counts.push_back(manifold->getNumContacts());
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                out.Points.push_back(manifold->getContactPoint(i));
                out.AgeSteps.push_back(manifold->getContactPoint(i).m_lifeTime);
            }
        }
    }
    static bool SameContacts(const Settled& x, const Settled& y)
    {
        if (x.Manifolds != y.Manifolds || x.Counts != y.Counts || x.Points.size() != y.Points.size())
            return false;
        for (size_t i = 0; i < x.Points.size(); ++i)
            if (!SamePoint(x.Points[i], y.Points[i]))
                return false;
        return true;
    }

    static bool IsRestingOnScenery(const btCollisionObject* a, const btCollisionObject* b)
    {
        return (a->isStaticObject() && !b->isStaticObject() && b->getActivationState() == ISLAND_SLEEPING) ||
               (b->isStaticObject() && !a->isStaticObject() && a->getActivationState() == ISLAND_SLEEPING);
    }

    void Note(Settled& record, const btCollisionObject* a, const btCollisionObject* b, const btCollisionAlgorithm* algorithm,
              const btDispatcherInfo& info)
    {
        record.Algorithm = algorithm;
        record.ShapeA = a->getCollisionShape();
        record.ShapeB = b->getCollisionShape();
        record.RevisionA = Revision(record.ShapeA);
        record.RevisionB = Revision(record.ShapeB);
        record.PoseA = a->getWorldTransform();
        record.PoseB = b->getWorldTransform();
        record.TimeStep = info.m_timeStep;
    }
    static bool Matches(const Settled& record, const btCollisionObject* a, const btCollisionObject* b,
                        const btCollisionAlgorithm* algorithm, const btDispatcherInfo& info)
    {
        return record.Algorithm == algorithm && record.ShapeA == a->getCollisionShape() && record.ShapeB == b->getCollisionShape() &&
               record.RevisionA == Revision(record.ShapeA) && record.RevisionB == Revision(record.ShapeB) &&
               SamePose(record.PoseA, a->getWorldTransform()) && SamePose(record.PoseB, b->getWorldTransform()) &&
               record.TimeStep == info.m_timeStep;
    }

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& base, const btDispatcherInfo& info)
    {
        auto& self = static_cast<ContactDispatcher&>(base);
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const PairKey key{pair.m_pProxy0, pair.m_pProxy1};
        if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || self.IsExactTest ||
            !IsRestingOnScenery(a, b) || !self.needsCollision(a, b)) {
            if (!self.settled_.empty())
                self.settled_.erase(key);
            defaultNearCallback(pair, base, info);
            return;
        }
        auto found = self.settled_.find(key);
        if (found != self.settled_.end() && Matches(found->second, a, b, pair.m_algorithm, info)) {
            Capture(*pair.m_algorithm, self.scratch_, self.now_);
            if (SameContacts(found->second, self.now_)) {
                // The test would change nothing but the ages.
                const Settled& record = found->second;
                size_t p = 0;
                for (size_t m = 0; m < record.Manifolds.size(); ++m)
                    for (int i = 0; i < record.Counts[m]; ++i, ++p)
                        record.Manifolds[m]->getContactPoint(i).m_lifeTime += record.AgeSteps[p];
                return;
            }
        }
        Settled before;
        Capture(*pair.m_algorithm, self.scratch_, before);
        defaultNearCallback(pair, base, info);
        if (!pair.m_algorithm) {
            self.settled_.erase(key);
            return;
        }
        Settled& after = self.settled_[key];
        Capture(*pair.m_algorithm, self.scratch_, after);
        if (!SameContacts(before, after)) {
            self.settled_.erase(key);
            return;
        }
        for (size_t i = 0; i < after.AgeSteps.size(); ++i)
            after.AgeSteps[i] -= before.AgeSteps[i];
        self.Note(after, a, b, pair.m_algorithm, info);
    }

    std::unordered_map<PairKey, Settled, PairKeyHash> settled_;
    std::unordered_map<PairKey, Overlap, PairKeyHash> overlaps_;
    btManifoldArray scratch_;
    Settled now_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleBox_;
    std::unique_ptr<btPersistentManifold> witness_;   // names the sides of a contained capsule's contact
};

// The exact trigger test of a capsule against a box (a seated passenger
// against a gate's or a stop's volume), as Bullet's convex test makes it,
// except when the capsule lies wholly inside the box with room to spare on
// every side: both end spheres of its segment, taken in the box's frame,
// clear each face by at least ContainedRoom. Then the two overlap for
// certain, and Bullet's test (its GJK finds the cores overlapping, and EPA
// the depth) can only report a contact with a distance below zero, which is
// all the trigger reads. The contact reported here instead, found without
// GJK and EPA, has the depth out through the nearer face and the capsule's
// centre for its point, not Bullet's witness points. Anything short of
// that, and every test outside the trigger dispatch, goes to Bullet's
// algorithm.
class TriggerCapsuleBoxAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    // Far beyond the rounding of the few products below, for coordinates
    // within kilometres of the origin.
    static constexpr btScalar ContainedRoom = btScalar(0.01);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& info, btManifoldResult* resultOut) override
    {
        auto& dispatcher = *static_cast<ContactDispatcher*>(m_dispatcher);
        if (dispatcher.IsExactTest && ReportContained(dispatcher, body0Wrap, body1Wrap, resultOut))
            return;
        btConvexConvexAlgorithm::processCollision(body0Wrap, body1Wrap, info, resultOut);
    }

    struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
        using btConvexConvexAlgorithm::CreateFunc::CreateFunc;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override
        {
            static_assert(sizeof(TriggerCapsuleBoxAlgorithm) == sizeof(btConvexConvexAlgorithm));
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerCapsuleBoxAlgorithm));
            return new (mem) TriggerCapsuleBoxAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, m_pdSolver, m_numPerturbationIterations,
                                                        m_minimumPointsPerturbationThreshold);
        }
    };

private:
    // The capsule's deepest way out of the box when it is wholly inside as
    // above: the box's axis (outwards through the nearer face) and how far.
    static bool Contained(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box, const btTransform& boxPose,
                          btVector3& outward, btScalar& depth)
    {
        const btVector3 half = capsulePose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        const btTransform toBox = boxPose.inverse();
        const btVector3 a = toBox(capsulePose.getOrigin() + half);
        const btVector3 b = toBox(capsulePose.getOrigin() - half);
        const btVector3 extents = box.getHalfExtentsWithMargin();
        const btScalar radius = capsule.getRadius();
        depth = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            const btScalar low = btMin(a[i], b[i]) - radius;
            const btScalar high = btMax(a[i], b[i]) + radius;
            // Written so that a NaN anywhere fails.
            if (!(low - ContainedRoom > -extents[i] && high + ContainedRoom < extents[i]))
                return false;
            if (extents[i] - low < depth) {
                depth = extents[i] - low;
                outward = boxPose.getBasis().getColumn(i);
            }
            if (high + extents[i] < depth) {
                depth = high + extents[i];
                outward = -boxPose.getBasis().getColumn(i);
            }
        }
        return true;
    }

    bool ReportContained(ContactDispatcher& dispatcher, const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                         btManifoldResult* resultOut)
    {
        const btCollisionShape* shape0 = body0Wrap->getCollisionShape();
        const btCollisionShape* shape1 = body1Wrap->getCollisionShape();
        const bool capsuleFirst = shape0->getShapeType() == CAPSULE_SHAPE_PROXYTYPE && shape1->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const bool boxFirst = shape0->getShapeType() == BOX_SHAPE_PROXYTYPE && shape1->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        if (!capsuleFirst && !boxFirst)
            return false;
        const btCollisionObjectWrapper* capsuleWrap = capsuleFirst ? body0Wrap : body1Wrap;
        const btCollisionObjectWrapper* boxWrap = capsuleFirst ? body1Wrap : body0Wrap;
        btVector3 outward;
        btScalar depth = 0;
        if (!Contained(*static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape()), capsuleWrap->getWorldTransform(),
                       *static_cast<const btBoxShape*>(boxWrap->getCollisionShape()), boxWrap->getWorldTransform(), outward, depth))
            return false;
        // The normal on the second body points towards the first.
        const btVector3 centre = capsuleWrap->getWorldTransform().getOrigin();
        const btVector3 normalOnB = capsuleFirst ? outward : -outward;
        // The result finds which side is which from its manifold's first body,
        // as it would from the manifold Bullet's algorithm makes for the pair.
        btPersistentManifold* manifold = dispatcher.Witness();
        manifold->setBodies(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject());
        btPersistentManifold* before = resultOut->getPersistentManifold();
        resultOut->setPersistentManifold(manifold);
        resultOut->addContactPoint(normalOnB, centre, -depth);
        resultOut->setPersistentManifold(before);
        return true;
    }
};

void ContactDispatcher::UseContainedCapsuleTest(btDefaultCollisionConfiguration& config)
{
    auto* convex = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    if (!convex)
        return;
    auto func = std::make_unique<TriggerCapsuleBoxAlgorithm::CreateFunc>(convex->m_pdSolver);
    func->m_numPerturbationIterations = convex->m_numPerturbationIterations;
    func->m_minimumPointsPerturbationThreshold = convex->m_minimumPointsPerturbationThreshold;
    registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, func.get());
    registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, func.get());
    capsuleBox_ = std::move(func);
    witness_ = std::make_unique<btPersistentManifold>();
}

// Bullet recomputes the bounds of every object at each step by default.
// Scenery and trigger volumes move only when their collider syncs them to
// their object, which updates their bounds there and then, so only bodies
// are updated here. Resting scenery then settles in the broadphase's tree of
// fixed objects, as Bullet intends, instead of being re-inserted every step.
class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override
    {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (object->getUserIndex() != SoloObject && (m_forceUpdateAllAabbs || object->isActive()))
                updateSingleAabb(object);
        }
    }
};

// The layer filter, and no pairs at all between two pieces of scenery: they
// never collide, and a pair costs a visit on every step.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 || (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        return !(IsScenery(a) && IsScenery(b));
    }
    // A static collider; trigger volumes (static to Bullet too) and kinematic
    // bodies still pair with everything.
    static bool IsScenery(const btBroadphaseProxy* proxy)
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() == SoloObject && object->hasContactResponse();
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool includeTriggers, bool sceneryOnly = false)
        : ClosestRayResultCallback(from, to), IncludeTriggers(includeTriggers), SceneryOnly(sceneryOnly)
    {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool IncludeTriggers;
    bool SceneryOnly;
    int ChildIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!IncludeTriggers && !object->hasContactResponse())
            return false;
        if (SceneryOnly ? object->getUserIndex() != SoloObject
                        : object->getUserIndex() != SoloObject && object->getUserIndex() != BodyObject)
            return false;
        // A gridded mesh is tested here, with Bullet's answer, and skipped there.
        if (const GriddedMeshShape* mesh = GriddedMeshShape::From(object->getCollisionShape())) {
            mesh->RayTest(*object, m_rayFromWorld, m_rayToWorld, *const_cast<RayCallback*>(this));
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override
    {
        ChildIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (normalInWorld)
            UnscaleMeshNormal(result);
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }
    // A scaled mesh collider reports the normal of its unscaled triangle,
    // which leans the wrong way when the scale differs between axes.
    static void UnscaleMeshNormal(btCollisionWorld::LocalRayResult& result)
    {
        const btCollisionShape* shape = result.m_collisionObject->getCollisionShape();
        if (shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
            return;
        const btVector3& s = shape->getLocalScaling();
        if (s.x() == s.y() && s.y() == s.z())
            return;
        if (std::abs(s.x()) < 1e-9f || std::abs(s.y()) < 1e-9f || std::abs(s.z()) < 1e-9f)
            return;
        const btMatrix3x3& basis = result.m_collisionObject->getWorldTransform().getBasis();
        const btVector3 local = (basis.transpose() * result.m_hitNormalLocal) / s;
        if (local.length2() > SIMD_EPSILON)
            result.m_hitNormalLocal = basis * local.normalized();
    }
};

} // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime)
{
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<ContactDispatcher>(config_.get());
    static_cast<ContactDispatcher&>(*dispatcher_).UseContainedCapsuleTest(*config_);
    ghostCallback_ = std::make_unique<btGhostPairCallback>();
    // Rays (the wheels', the cameras', the game's) test only its leaves
    // while it holds few objects, with Bullet's calls (LeafRayBroadphase.h).
    broadphase_ = std::make_unique<LeafRayBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<EngineDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Ghost objects only learn their overlaps through this callback.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    pairFilter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    masks_.fill(static_cast<uint32_t>(AllLayersMask));
    SetLayersCollide(PhysicsLayer::Vehicle, PhysicsLayer::Passenger, false);
}

PhysicsWorld::~PhysicsWorld()
{
    // Components leave when their objects go, which the runtime does first;
    // anything left is taken out so that Bullet frees nothing it does not own.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide)
{
    a = ClampLayer(a);
    b = ClampLayer(b);
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
    RefreshFilters();
}

bool PhysicsWorld::LayersCollide(int a, int b) const
{
    return (masks_[ClampLayer(a)] & (1u << ClampLayer(b))) != 0;
}

int PhysicsWorld::FilterGroup(int layer) const { return 1 << ClampLayer(layer); }
int PhysicsWorld::FilterMask(int layer) const { return static_cast<int>(masks_[ClampLayer(layer)]) | TriggerGroup; }

void PhysicsWorld::RefreshFilters()
{
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        RefreshFilter(*objects[i]);
}

void PhysicsWorld::RefreshFilter(btCollisionObject& object)
{
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy)
        return;
    if (object.getUserIndex() == SoloObject) {
        auto* c = static_cast<Collider*>(object.getUserPointer());
        c->appliedLayer_ = c->Layer;
        if (object.hasContactResponse()) {
            proxy->m_collisionFilterGroup = FilterGroup(c->Layer);
            proxy->m_collisionFilterMask = FilterMask(c->Layer);
        }
    } else if (object.getUserIndex() == BodyObject) {
        auto* b = static_cast<PhysicsBody*>(object.getUserPointer());
        b->appliedLayer_ = b->Layer();
        proxy->m_collisionFilterGroup = FilterGroup(b->appliedLayer_);
        proxy->m_collisionFilterMask = FilterMask(b->appliedLayer_);
    }
    // A new proxy drops pairs the new filter no longer allows.
    world_->refreshBroadphaseProxy(&object);
}

void PhysicsWorld::ApplyFieldChanges()
{
    // Layer and IsTrigger are plain fields, often set right after the
    // collider was added to an active object; they are picked up here.
    // Changes are rare, so the lists are only copied when there is one:
    // refreshing a collider moves it between them.
    auto turned = [](const Collider* c) { return c->IsTrigger == c->object_->hasContactResponse(); };
    if (std::any_of(statics_.begin(), statics_.end(), turned) || std::any_of(triggers_.begin(), triggers_.end(), turned)) {
        std::vector<Collider*> solos = statics_;
        solos.insert(solos.end(), triggers_.begin(), triggers_.end());
        for (Collider* c : solos) {
            if (c->IsTrigger != c->object_->hasContactResponse())
                continue;
            c->Refresh();
        }
    }
    for (Collider* c : statics_)
        if (c->Layer != c->appliedLayer_)
            RefreshFilter(*c->object_);
    for (PhysicsBody* body : bodies_) {
        if (std::any_of(body->members_.begin(), body->members_.end(), [](const Collider* c) { return c->IsTrigger; })) {
            std::vector<Collider*> members = body->members_;
            for (Collider* c : members)
                if (c->IsTrigger)
                    c->Refresh();
        }
        if (body->Layer() != body->appliedLayer_)
            RefreshFilter(*body->Native());
    }
}

// ---- membership ------------------------------------------------------------

void PhysicsWorld::AddBody(PhysicsBody& body)
{
    body.appliedLayer_ = body.Layer();
    world_->addRigidBody(body.Native(), FilterGroup(body.appliedLayer_), FilterMask(body.appliedLayer_));
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end())
        bodies_.push_back(&body);
}

void PhysicsWorld::RemoveBody(PhysicsBody& body)
{
    static_cast<ContactDispatcher&>(*dispatcher_).ForgetSettled();
    world_->removeRigidBody(body.Native());
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
    // Its colliders may now belong to a body further up, or to none.
    contacts_.Rebuild();
}

void PhysicsWorld::AddSolo(Collider& collider)
{
    btCollisionObject* object = collider.object_.get();
    if (!object->hasContactResponse()) {
        world_->addCollisionObject(object, TriggerGroup, AllLayersMask);
        triggers_.push_back(&collider);
    } else {
        collider.appliedLayer_ = collider.Layer;
        world_->addCollisionObject(object, FilterGroup(collider.Layer), FilterMask(collider.Layer));
        statics_.push_back(&collider);
    }
}

void PhysicsWorld::RemoveSolo(Collider& collider)
{
    static_cast<ContactDispatcher&>(*dispatcher_).ForgetSettled();
    world_->removeCollisionObject(collider.object_.get());
    statics_.erase(std::remove(statics_.begin(), statics_.end(), &collider), statics_.end());
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), &collider), triggers_.end());
}

void PhysicsWorld::ForgetCollider(Collider& collider)
{
    contacts_.Forget(collider);
}

// ---- stepping ----------------------------------------------------------------

void PhysicsWorld::SyncSolos(const std::vector<Collider*>& list)
{
    for (Collider* c : list)
        c->SyncSolo();
}

void PhysicsWorld::Step(double dt)
{
    ApplyFieldChanges();
    for (PhysicsBody* body : bodies_)
        body->BeforeStep();
    SyncSolos(statics_);
    SyncSolos(triggers_);
    // The runtime does the fixed stepping: exactly one internal step of dt.
    world_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    for (PhysicsBody* body : bodies_)
        body->AfterStep();
    ++steps_;
}

bool PhysicsWorld::Raycast(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit, bool includeTriggers) const
{
    return CastRay(from, dir, maxDistance, hit, includeTriggers, false);
}

bool PhysicsWorld::RaycastScenery(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit) const
{
    return CastRay(from, dir, maxDistance, hit, false, true);
}

bool PhysicsWorld::CastRay(Vec3 from, Vec3 dir, float maxDistance, RaycastHit& hit, bool includeTriggers,
                           bool sceneryOnly) const
{
    if (glm::dot(dir, dir) < 1e-12f || maxDistance <= 0.0f)
        return false;
    dir = glm::normalize(dir);
    btVector3 a = ToBullet(from);
    btVector3 b = ToBullet(from + dir * maxDistance);
    RayCallback callback(a, b, includeTriggers, sceneryOnly);
    world_->rayTest(a, b, callback);
    if (!callback.hasHit())
        return false;
    hit = RaycastHit{};
    hit.Point = FromBullet(callback.m_hitPointWorld);
    hit.Normal = FromBullet(callback.m_hitNormalWorld.normalized());
    hit.Distance = callback.m_closestHitFraction * maxDistance;
    const btCollisionObject* object = callback.m_collisionObject;
    if (object->getUserIndex() == SoloObject) {
        hit.HitCollider = static_cast<Collider*>(object->getUserPointer());
        hit.Body = nullptr;
    } else {
        auto* body = static_cast<PhysicsBody*>(object->getUserPointer());
        hit.Body = body;
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        int i = callback.ChildIndex;
        if (i >= 0 && i < compound->getNumChildShapes())
            hit.HitCollider = static_cast<Collider*>(compound->getChildShape(i)->getUserPointer());
        else if (!body->Colliders().empty())
            hit.HitCollider = body->Colliders().front();
    }
    return true;
}

// ---- triggers ------------------------------------------------------------------

void PhysicsWorld::CollectOverlaps(Collider& trigger, std::vector<TriggerContacts::Pair>& out)
{
    btGhostObject* ghost = btGhostObject::upcast(trigger.object_.get());
    if (!ghost || ghost->getNumOverlappingObjects() == 0)
        return;
    // A resting volume does not report the scenery it sits in.
    PhysicsBody* ownBody = trigger.AttachedBody();
    bool triggerIsStatic = ownBody == nullptr;
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
        btCollisionObject* other = ghost->getOverlappingObject(i);
        // Other volumes, and the body the trigger itself rides on, do not count.
        if (!other->hasContactResponse() || (ownBody && other == ownBody->Native()))
            continue;
        if (triggerIsStatic && other->getUserIndex() != BodyObject)
            continue;
        // The broadphase only knows bounding boxes; the pair test is exact.
        auto& dispatcher = static_cast<ContactDispatcher&>(*dispatcher_);
        const bool isAsleep = other->getActivationState() == ISLAND_SLEEPING;
        const ContactDispatcher::Overlap* known = isAsleep ? dispatcher.KnownOverlap(ghost, other) : nullptr;
        OverlapCallback callback;
        if (!known) {
            callback.Ghost = ghost;
            dispatcher.IsExactTest = true;
            world_->contactPairTest(ghost, other, callback);
            dispatcher.IsExactTest = false;
            if (isAsleep)
                dispatcher.RememberOverlap(ghost, other, callback.Hits);
            else
                dispatcher.ForgetOverlap(ghost, other);
        }
        for (Collider* hit : known ? known->Hits : callback.Hits) {
            TriggerContacts::Pair o{&trigger, hit};
            // A collider hidden or on its way out is no longer there for
            // anyone; its body may still be, through its other colliders.
            bool present = !IsGone(*hit) && hit->Owner().IsActiveInHierarchy();
            if (!hit->IsTrigger && present && std::find(out.begin(), out.end(), o) == out.end())
                out.push_back(o);
        }
    }
}

void PhysicsWorld::DispatchTriggers()
{
    if (triggers_.empty() && contacts_.IsEmpty())
        return;
    std::vector<TriggerContacts::Pair> now;
    if (!triggers_.empty()) {
        // Overlaps are taken at the poses the step just produced: the
        // bodies' bounds (scenery does not move in a step) and the volumes'.
        SyncSolos(triggers_);
        world_->updateAabbs();
        broadphase_->calculateOverlappingPairs(dispatcher_.get());
        for (Collider* trigger : triggers_)
            CollectOverlaps(*trigger, now);
    }
    // Colliders are freed only at the end of a frame, so the pointers stay
    // good through the callbacks; each call re-checks that both sides still
    // take part.
    for (auto& [event, contact] : contacts_.Update(std::move(now)))
        Deliver(event, contact);
}

void PhysicsWorld::Deliver(TriggerContacts::Event event, const TriggerContacts::Contact& contact)
{
    Collider& trigger = *contact.Trigger;
    Collider& other = *contact.Other;
    auto stillValid = [&] {
        if (IsGone(trigger) || IsGone(other) || contact.ListenerLife.expired())
            return false;
        if (event == TriggerContacts::Event::Leave)
            return true;
        return trigger.Owner().IsActiveInHierarchy() && other.Owner().IsActiveInHierarchy();
    };
    if (!stillValid())
        return;
    Collider& argument = contact.IsTriggerSide() ? other : trigger;
    std::vector<Behaviour*> behaviours = contact.Listener->GetComponents<Behaviour>();
    std::vector<std::weak_ptr<LifeToken>> lives;
    for (Behaviour* b : behaviours)
        lives.push_back(b->Life());
    for (size_t i = 0; i < behaviours.size(); ++i) {
        auto life = lives[i].lock();
        if (!life || !life->Alive || !stillValid())
            continue;
        Behaviour* b = behaviours[i];
        if (!b->IsActiveAndEnabled())
            continue;
        switch (event) {
        case TriggerContacts::Event::Enter: b->OnTriggerEnter(argument); break;
        case TriggerContacts::Event::Stay: b->OnTriggerStay(argument); break;
        case TriggerContacts::Event::Leave: b->OnTriggerLeave(argument); break;
        }
    }
}

} // namespace engine
