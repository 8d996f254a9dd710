/*
 * Owns the object trees and drives them frame by frame. Objects live in two root lists, one
 * cleared by a scene change and one that survives it, and behaviours are also listed flat so the
 * frame can call their hooks. Destroy requests are marked and queued, then carried out near the
 * end of the frame. Hooks can change nearly everything here, so loops that call them work on
 * copies and check life tokens or flags before using an entry.
 */
#include "engine/Runtime.h"

#include "engine/Behaviour.h"
#include "engine/Check.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {
Runtime* g_current = nullptr;   // the process's runtime, see Runtime::Current
}

Runtime* Runtime::Current() { return g_current; }

Runtime::Runtime() : scheduler_(clock_, log_), scenes_(*this)
{
    physics_ = std::make_unique<PhysicsWorld>(*this);
    mainQueue_.BindToCurrentThread();
    // Runtimes nest: the one before is remembered and becomes current again when this one goes,
    // which relies on destroying them in reverse order of creation.
    previous_ = g_current;
    g_current = this;
}

Runtime::~Runtime()
{
    // Everything goes while the runtime is still whole, so OnDestroy hooks may use it.
    for (auto* list : {&sceneRoots_, &survivorRoots_}) {
        // Copy the pointers first, because DestroyNow takes each root out of the list being
        // walked.
        std::vector<SceneObject*> roots;
        for (auto& r : *list)
            roots.push_back(r.get());
        for (SceneObject* r : roots)
            DestroyNow(*r);
    }
    sceneRoots_.clear();
    survivorRoots_.clear();
    // Physics goes after the objects, so the removal hooks of their components run while the
    // physics world still exists.
    physics_.reset();
    if (g_current == this)
        g_current = previous_;
}

SceneObject& Runtime::CreateObject(const std::string& name, SceneObject* parent)
{
    auto obj = std::make_unique<SceneObject>(*this, name);
    // Taken before the move below empties the pointer; the object itself stays at the same
    // address.
    SceneObject& ref = *obj;
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        sceneRoots_.push_back(std::move(obj));
    }
    return ref;
}

void Runtime::AddRoot(std::unique_ptr<SceneObject> object, bool survivor)
{
    object->parent_ = nullptr;
    (survivor ? survivorRoots_ : sceneRoots_).push_back(std::move(object));
}

// Hands ownership of a root to the caller and drops its slot; null when the object is in neither
// list, as with a child.
std::unique_ptr<SceneObject> Runtime::TakeRoot(SceneObject& object)
{
    for (auto* list : {&sceneRoots_, &survivorRoots_}) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& r) { return r.get() == &object; });
        if (it != list->end()) {
            std::unique_ptr<SceneObject> out = std::move(*it);
            list->erase(it);
            return out;
        }
    }
    return nullptr;
}

// Moves the whole tree that holds the object, since survival is decided by the root alone: keeping
// a child keeps its parents and siblings too. Calling it again changes nothing.
void Runtime::KeepAcrossLoads(SceneObject& object)
{
    SceneObject* root = &object;
    while (root->Parent())
        root = root->Parent();
    if (SurvivesLoads(*root))
        return;
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& r) { return r.get() == root; });
    if (it == sceneRoots_.end())
        return;
    survivorRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
}

bool Runtime::SurvivesLoads(const SceneObject& object) const
{
    const SceneObject* root = &object;
    while (root->Parent())
        root = root->Parent();
    return std::any_of(survivorRoots_.begin(), survivorRoots_.end(), [&](auto& r) { return r.get() == root; });
}

std::vector<SceneObject*> Runtime::Roots() const
{
    std::vector<SceneObject*> out;
    out.reserve(sceneRoots_.size() + survivorRoots_.size());
    for (auto& r : sceneRoots_)
        out.push_back(r.get());
    for (auto& r : survivorRoots_)
        out.push_back(r.get());
    return out;
}

// Names may repeat: scene roots are searched before survivors, and the first match that is not
// waiting to be destroyed wins.
SceneObject* Runtime::FindRoot(const std::string& name) const
{
    // The lists themselves, not a copy of them: nothing here can change them.
    for (auto* list : {&sceneRoots_, &survivorRoots_})
        for (const auto& r : *list)
            if (r->Name == name && !r->IsPendingDestroy())
                return r.get();
    return nullptr;
}

SceneObject* Runtime::FindByPath(const std::string& path) const
{
    // For "A/B/C" the root is "A" and "B/C" is left to FindPath. Without a slash the whole path is
    // the root's name.
    size_t slash = path.find('/');
    SceneObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string::npos)
        return root;
    return root->FindPath(path.substr(slash + 1));
}

void Runtime::Destroy(SceneObject& object)
{
    ENGINE_CHECK(&object.runtime_ == this, "'" + object.Name +
                                               "' belongs to another runtime: destroy it through "
                                               "object.GetRuntime().Destroy(object)");
    // The check above carries on in release builds, so a foreign object must also be refused here.
    // An object already marked is covered by an earlier request.
    if (object.pendingDestroy_ || &object.runtime_ != this)
        return;
    // Marks the whole subtree now, so children too count as pending for the rest of the frame.
    // Just the top object is queued, because DestroyNow walks down to the rest itself.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    // The token travels with the raw pointer: if the object has died by the time the queue is
    // handled, the entry is skipped without touching it.
    pendingObjects_.emplace_back(&object, object.Life());
}

void Runtime::Destroy(Component& component)
{
    ENGINE_CHECK(&component.Owner().runtime_ == this, "a component of '" + component.Owner().Name +
                                                          "' belongs to another runtime: destroy it through "
                                                          "its owner's GetRuntime()");
    if (component.pendingDestroy_ || &component.Owner().runtime_ != this)
        return;
    component.pendingDestroy_ = true;
    pendingComponents_.emplace_back(&component, component.Life());
}

// ---- creation and activation ------------------------------------------------

void Runtime::CreateBehaviour(Behaviour& b)
{
    // Set before OnCreate runs, so a hook that switches the object or the behaviour cannot create
    // it a second time.
    b.created_ = true;
    b.createdFrame_ = frame_;
    behaviours_.push_back(&b);
    b.OnCreate();
}

void Runtime::OnComponentAttached(Component& c)
{
    // Skipped components are not lost: ReplaceScene activates the new trees after building, and an
    // inactive object creates its behaviours when it is first switched on.
    if (building_ || !c.Owner().IsActiveInHierarchy() || c.Owner().IsPendingDestroy())
        return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        CreateBehaviour(*b);
        if (b->enabled_ && !b->enableNotified_ && b->IsActiveAndEnabled()) {
            // Set the flag before the hook: if OnEnable disables the behaviour again,
            // BehaviourEnabledChanged sees it as notified and sends the matching OnDisable.
            b->enableNotified_ = true;
            b->OnEnable();
        }
    } else {
        c.OnHierarchyActiveChanged(true);
    }
}

void Runtime::NotifyActiveChanged(SceneObject& object, bool nowActive)
{
    if (building_)
        return;
    SetHierarchyActive(object, nowActive);
}

// Brings one object's components, then its children, to the given state. Behaviours are created
// the first time they become active, and enableNotified_ keeps OnEnable and OnDisable in pairs.
// Other components just get the hierarchy hook.
void Runtime::SetHierarchyActive(SceneObject& object, bool active)
{
    // Snapshot first: hooks may add components or children, or move objects.
    std::vector<Component*> comps;
    for (auto& c : object.components_)
        comps.push_back(c.get());
    std::vector<std::weak_ptr<LifeToken>> lives;
    for (Component* c : comps)
        lives.push_back(c->Life());

    for (size_t i = 0; i < comps.size(); ++i) {
        // The raw pointer may be stale by now, so the token is checked before the component is
        // touched.
        auto life = lives[i].lock();
        if (!life || !life->Alive)
            continue;
        Component* c = comps[i];
        if (c->pendingDestroy_ || object.pendingDestroy_)
            continue;
        // A hook earlier in this loop may have switched the object again.
        if (object.IsActiveInHierarchy() != active)
            return;
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (active) {
                if (!b->created_)
                    CreateBehaviour(*b);
                if (b->enabled_ && !b->enableNotified_ && b->IsActiveAndEnabled()) {
                    b->enableNotified_ = true;
                    b->OnEnable();
                }
            } else if (b->enableNotified_) {
                b->enableNotified_ = false;
                b->OnDisable();
            }
        } else {
            c->OnHierarchyActiveChanged(active);
        }
    }
    for (SceneObject* child : object.Children()) {
        // A child that is switched off itself sees no change from its parent's state. One that a
        // hook has moved elsewhere no longer follows this object.
        if (child->activeSelf_ && child->parent_ == &object)
            SetHierarchyActive(*child, active);
    }
}

void Runtime::ActivateTree(SceneObject& object)
{
    if (object.IsActiveInHierarchy())
        SetHierarchyActive(object, true);
}

// Before creation there is nothing to announce: the enabled flag is read when the behaviour is
// created and its first OnEnable is decided.
void Runtime::BehaviourEnabledChanged(Behaviour& b)
{
    if (!b.created_)
        return;
    if (b.enabled_ && !b.enableNotified_ && b.IsActiveAndEnabled()) {
        b.enableNotified_ = true;
        b.OnEnable();
    } else if (!b.enabled_ && b.enableNotified_) {
        b.enableNotified_ = false;
        b.OnDisable();
    }
}

// ---- the frame ----------------------------------------------------------------

std::vector<Behaviour*> Runtime::LiveBehaviours()
{
    // A copy, because a hook may add behaviours and make the vector reallocate. Null slots belong
    // to behaviours removed since the list was last compacted.
    std::vector<Behaviour*> out;
    out.reserve(behaviours_.size());
    for (Behaviour* b : behaviours_)
        if (b)
            out.push_back(b);
    return out;
}

// Runs whole 20,000,000-tick steps and carries the rest over. With frames of 30,000,000 game
// ticks, the first runs one step and keeps 10,000,000; the second has 40,000,000 and runs two, if
// MaxStepsPerFrame allows. When the cap leaves a step or more behind, whole steps are dropped and
// the remainder stays: 50,000,000 becomes 10,000,000. A paused clock runs none.
void Runtime::RunFixedSteps()
{
    stepsLastFrame_ = 0;
    if (clock_.GameDeltaTicks() <= 0)
        return;
    fixedAccumulator_ += clock_.GameDeltaTicks();
    while (fixedAccumulator_ >= GameClock::FixedStepTicks && stepsLastFrame_ < MaxStepsPerFrame) {
        // The list is taken afresh for each step, so a behaviour that a trigger created or
        // disabled in the previous step is seen correctly. OnFixedStep comes before the physics
        // step, so that step works with what the hooks have set.
        for (Behaviour* b : LiveBehaviours())
            if (b->started_ && b->IsActiveAndEnabled())
                b->OnFixedStep();
        physics_->Step(GameClock::FixedDeltaTime);
        physics_->DispatchTriggers();
        fixedAccumulator_ -= GameClock::FixedStepTicks;
        ++stepsLastFrame_;
    }
    // A very long frame does not make the next ones spiral: the excess is dropped.
    if (fixedAccumulator_ >= GameClock::FixedStepTicks)
        fixedAccumulator_ %= GameClock::FixedStepTicks;
}

void Runtime::Frame(double dtSeconds)
{
    // Raised first, so a behaviour created between frames already has an older createdFrame_ and
    // gets OnFirstFrame in this frame.
    ++frame_;
    clock_.Advance(GameClock::ToTicks(dtSeconds));

    if (inputHook_)
        inputHook_();
    // Walks a copy, then looks each poller up in the real list, because one poller may remove
    // another that has not had its turn.
    for (FramePoller* poller : std::vector<FramePoller*>(pollers_))
        if (std::find(pollers_.begin(), pollers_.end(), poller) != pollers_.end())
            poller->PollFrame();
    // Queued work runs before the fixed steps and updates, so they see its results in this same
    // frame.
    mainQueue_.Drain();

    RunFixedSteps();

    // A behaviour created during frame 10 starts in frame 11 at the earliest. If it is inactive
    // then, it stays unstarted and is tried again each frame; until it starts, it gets no step or
    // update hooks.
    for (Behaviour* b : LiveBehaviours()) {
        if (!b->started_ && b->createdFrame_ < frame_ && b->IsActiveAndEnabled()) {
            b->started_ = true;
            b->OnFirstFrame();
        }
    }
    for (Behaviour* b : LiveBehaviours())
        if (b->started_ && b->IsActiveAndEnabled())
            b->OnUpdate();

    // Timed sequences and tweens move after OnUpdate and before OnLateUpdate, so late updates see
    // where they ended up.
    scheduler_.Tick(frame_);
    tweens_.Tick();

    for (Behaviour* b : LiveBehaviours())
        if (b->started_ && b->IsActiveAndEnabled())
            b->OnLateUpdate();

    // Destroys come before scene changes and drawing, so objects destroyed in this frame are
    // normally gone before the draw hook runs.
    ProcessDestroys();
    scenes_.ProcessPending();

    if (drawHook_)
        drawHook_();
}

void Runtime::AddPoller(FramePoller& poller)
{
    if (std::find(pollers_.begin(), pollers_.end(), &poller) == pollers_.end())
        pollers_.push_back(&poller);
}

void Runtime::RemovePoller(FramePoller& poller)
{
    pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), &poller), pollers_.end());
}

void Runtime::RunFor(double seconds, double dt)
{
    // Rounds to whole frames: 1 s at 0.3 s gives 3 frames, so 0.9 s is covered. dt must not be
    // zero.
    int64_t frames = std::llround(seconds / dt);
    for (int64_t i = 0; i < frames; ++i)
        Frame(dt);
}

// ---- destruction ----------------------------------------------------------------

void Runtime::ForgetBehaviour(Behaviour& b)
{
    // Cancel its timed sequences first, so none resumes for a behaviour that is gone. The slot is
    // nulled and not erased, which keeps the other entries in place until the list is compacted.
    scheduler_.CancelOwner(b);
    auto it = std::find(behaviours_.begin(), behaviours_.end(), &b);
    if (it != behaviours_.end())
        *it = nullptr;
}

// Runs the farewell hooks and ends the token, but frees nothing; the caller does that. OnDisable
// comes before OnDestroy, and a behaviour that was never created gets neither.
void Runtime::RemoveComponentNow(Component& c)
{
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->enableNotified_) {
            b->enableNotified_ = false;
            b->OnDisable();
        }
        if (b->created_)
            b->OnDestroy();
        ForgetBehaviour(*b);
    } else {
        c.OnRemoved();
    }
    c.life_->Alive = false;
}

void Runtime::DestroyNow(SceneObject& object)
{
    // Mark it dead before any hook runs, so a queued request for the same object is skipped later.
    object.pendingDestroy_ = true;
    object.life_->Alive = false;
    // Children go first, so their hooks still find this object's components in place.
    for (SceneObject* child : object.Children())
        DestroyNow(*child);
    for (auto& c : object.components_)
        RemoveComponentNow(*c);
    // Ownership comes out of the parent or the root list, so the reference passed in is dangling
    // once this returns.
    std::unique_ptr<SceneObject> owned = object.parent_ ? object.parent_->DetachChild(&object) : TakeRoot(object);
    // `owned` frees the object and everything below it here.
}

void Runtime::ProcessDestroys()
{
    // OnDestroy hooks may ask for more destroys; they are handled in the same pass.
    for (int round = 0; round < MaxDestroyRounds && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++round) {
        // Take the batch and leave an empty queue: requests made by the hooks gather there for the
        // next round and do not disturb this loop.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& [c, token] : comps) {
            auto life = token.lock();
            if (!life || !life->Alive)
                continue;
            // Fetched now, because the erase below frees the component.
            SceneObject& owner = c->Owner();
            RemoveComponentNow(*c);
            // A plain copy: clang 14 cannot capture a structured binding in a lambda.
            Component* const gone = c;
            auto it = std::find_if(owner.components_.begin(), owner.components_.end(), [gone](auto& p) { return p.get() == gone; });
            if (it != owner.components_.end())
                owner.components_.erase(it);
        }

        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& [o, token] : objs) {
            // A child queued on its own may already have gone with its parent, in which case its
            // token is dead.
            auto life = token.lock();
            if (life && life->Alive)
                DestroyNow(*o);
        }
    }
    ENGINE_CHECK(pendingObjects_.empty() && pendingComponents_.empty(),
                 "OnDestroy hooks kept asking for more destroys for " + std::to_string(MaxDestroyRounds) +
                     " rounds; the rest waits for the next frame: do not destroy new objects from OnDestroy "
                     "without end");
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

// Swaps the scene in three steps: destroy the old scene roots, build the new ones in silence, then
// activate them. No OnCreate runs until the builder has finished, so hooks can find every object
// it made. Survivors are left alone.
void Runtime::ReplaceScene(const std::function<void(Runtime&)>& builder)
{
    std::vector<SceneObject*> old;
    for (auto& r : sceneRoots_)
        old.push_back(r.get());
    for (SceneObject* r : old)
        DestroyNow(*r);
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());

    // Taken after the teardown on purpose: a new object may reuse a freed address, and an earlier
    // list would mistake it for an old root and never activate it.
    std::vector<SceneObject*> before = Roots();
    // While this is set, attaching components and switching objects trigger no hooks.
    building_ = true;
    builder(*this);
    building_ = false;

    std::vector<SceneObject*> fresh;
    for (SceneObject* r : Roots())
        if (std::find(before.begin(), before.end(), r) == before.end())
            fresh.push_back(r);
    std::vector<std::weak_ptr<LifeToken>> lives;
    for (SceneObject* r : fresh)
        lives.push_back(r->Life());
    for (size_t i = 0; i < fresh.size(); ++i) {
        // Activating one root may mark or destroy a later one, so each is checked again at its
        // turn.
        auto life = lives[i].lock();
        if (life && life->Alive && !fresh[i]->pendingDestroy_)
            ActivateTree(*fresh[i]);
    }
}

} // namespace engine
