#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

#include <functional>
#include <string>

namespace engine {

class Collider;

// Base of every game behaviour. The engine calls, in this order:
//   OnCreate      when the object is first active in the hierarchy (or the
//                 behaviour is added to an active object); once.
//   OnEnable / OnDisable   as the behaviour or its object is switched.
//   OnFirstFrame  before the first OnUpdate; never in the frame in which the
//                 behaviour was created.
//   OnFixedStep   before every physics step.
//   OnTriggerEnter / Stay / Leave after every physics step.
//   OnUpdate, OnLateUpdate every frame while enabled and active.
//   OnDestroy     when the object or the behaviour is really removed.
// The whole frame order is written down in Runtime.h.
class Behaviour : public Component {
public:
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, active in the hierarchy and not being destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a timed sequence on this behaviour. It runs at once up to its
    // first wait and is destroyed together with the behaviour.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls fn after `gameSeconds` of game time (frozen while the time scale is 0).
    void Invoke(const std::string& name, double gameSeconds, std::function<void()> fn);
    bool IsInvoking(const std::string& name) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerLeave(Collider& other) {}
    virtual void OnDestroy() {}

    bool HasCreated() const { return created_; }
    bool HasStarted() const { return started_; }

private:
    friend class Runtime;
    friend class SceneObject;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;   // OnEnable has been called without a matching OnDisable
    long long createdFrame_ = 0;
};

} // namespace engine
