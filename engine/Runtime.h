#pragma once
#include "engine/AudioSystem.h"
#include "engine/DiagnosticLog.h"
#include "engine/GameClock.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scheduler.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/anim/TweenSystem.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class PhysicsWorld;

// An outside service that the frame polls once, early in the frame, on the
// main thread: an HTTP client finishing its transfers, say. Timed sequences
// waiting on its work see the result in the same frame.
class FramePoller {
public:
    virtual ~FramePoller() = default;
    virtual void PollFrame() = 0;
};

// The screen (or window) the interface is laid out on, in pixels.
struct ScreenInfo {
    int Width = 1280;
    int Height = 720;
    float DpiScale = 1.0f;
};

// The engine runtime: owns the scene objects, the clocks, the scheduler, the
// scene manager, physics, audio and the main-thread queue, and runs frames.
//
// One frame (Frame(dt)), in this order:
//   1. input hook (the front end feeds events), then the frame pollers
//      (outside services that finish work on the main thread, such as HTTP
//      requests), then the main-thread queue is drained (work pushed by
//      other threads);
//   2. the fixed physics steps owed by game time: 0 to MaxStepsPerFrame steps
//      of 0.02 s (none while the time scale is 0); each step runs
//      OnFixedStep of the behaviours, the physics step, then trigger dispatch
//      (enter / stay / leave);
//   3. OnFirstFrame of behaviours created before this frame that have not had it;
//   4. OnUpdate;
//   5. timed sequences and delayed calls, then the tweens (on game time;
//      their completion calls run here);
//   6. OnLateUpdate;
//   7. deferred destroys;
//   8. a requested scene load;
//   9. the draw hook (the front end renders; sound plays on the audio
//      backend's own time and needs no step of the frame).
// Loops run over snapshots, so adding, enabling or destroying during any
// callback is safe; what is created during a frame starts next frame.
class Runtime {
public:
    static constexpr int MaxStepsPerFrame = 8;
    // Destroys asked for by OnDestroy hooks are done in the same frame, up to
    // this many rounds.
    static constexpr int MaxDestroyRounds = 16;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process (the last one constructed that still
    // lives). Class-wide Instance accessors use it to find objects.
    static Runtime* Current();

    SceneObject& CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the object takes no further part at once.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Marks a root object (or the root of its tree) to survive scene loads.
    void KeepAcrossLoads(SceneObject& object);
    bool SurvivesLoads(const SceneObject& object) const;

    std::vector<SceneObject*> Roots() const;
    // First root object of that name (active or not).
    SceneObject* FindRoot(const std::string& name) const;
    // "Root/Child/Grandchild": a root by name, then children by name.
    SceneObject* FindByPath(const std::string& path) const;
    // The first component of a type on an active object, depth-first over the
    // scene's roots, then the survivors.
    template <class T>
    T* FindFirst() const
    {
        for (SceneObject* root : Roots())
            if (T* t = FindIn<T>(*root))
                return t;
        return nullptr;
    }

    void Frame(double dtSeconds);
    // Runs frames of dt until `seconds` of real time have passed (tests and the headless runner).
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    int64_t FrameIndex() const { return frame_; }
    int PhysicsStepsLastFrame() const { return stepsLastFrame_; }

    GameClock& Clock() { return clock_; }
    Scheduler& Routines() { return scheduler_; }
    TweenSystem& Tweens() { return tweens_; }
    SceneManager& Scenes() { return scenes_; }
    DiagnosticLog& Log() { return log_; }
    MainThreadQueue& MainQueue() { return mainQueue_; }
    AudioSystem& Audio() { return audio_; }
    PhysicsWorld& Physics() { return *physics_; }
    ScreenInfo& Screen() { return screen_; }

    // Outside services (settings store, device, ads network ...) that the app
    // provides; looked up by type. The runtime does not own them.
    template <class T>
    void Provide(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T>
    T* Service() const
    {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    // Pollers are not owned; remove one before it goes.
    void AddPoller(FramePoller& poller);
    void RemovePoller(FramePoller& poller);
    void SetDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }

    // True while a scene builder runs: creation hooks wait until it is done,
    // as they would for a scene made in an editor.
    bool IsBuildingScene() const { return building_; }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Behaviour;

    // Hooks of SceneObject and Behaviour.
    void OnComponentAttached(Component& c);
    void NotifyActiveChanged(SceneObject& object, bool nowActive);
    void BehaviourEnabledChanged(Behaviour& b);

    template <class T>
    static T* FindIn(SceneObject& o)
    {
        if (!o.IsActiveSelf() || o.IsPendingDestroy())
            return nullptr;
        if (T* t = o.GetComponent<T>())
            return t;
        for (SceneObject* ch : o.Children())
            if (T* t = FindIn<T>(*ch))
                return t;
        return nullptr;
    }
    void CreateBehaviour(Behaviour& b);
    void ActivateTree(SceneObject& object);
    void SetHierarchyActive(SceneObject& object, bool active);
    void RunFixedSteps();
    std::vector<Behaviour*> LiveBehaviours();
    void ProcessDestroys();
    void DestroyNow(SceneObject& object);
    void RemoveComponentNow(Component& c);
    void ForgetBehaviour(Behaviour& b);
    void ReplaceScene(const std::function<void(Runtime&)>& builder);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject& object);
    void AddRoot(std::unique_ptr<SceneObject> object, bool survivor);

    DiagnosticLog log_;
    GameClock clock_;
    Scheduler scheduler_;
    TweenSystem tweens_{clock_};
    SceneManager scenes_;
    MainThreadQueue mainQueue_;
    AudioSystem audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    ScreenInfo screen_;

    std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
    std::vector<std::unique_ptr<SceneObject>> survivorRoots_;
    std::vector<Behaviour*> behaviours_;   // in creation order; null once removed
    // Weak tokens go with the pointers: a scene load may free a pending object first.
    std::vector<std::pair<SceneObject*, std::weak_ptr<LifeToken>>> pendingObjects_;
    std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>> pendingComponents_;
    std::unordered_map<std::type_index, void*> services_;
    std::function<void()> inputHook_;
    std::vector<FramePoller*> pollers_;
    std::function<void()> drawHook_;
    int64_t frame_ = 0;
    int64_t fixedAccumulator_ = 0;
    int stepsLastFrame_ = 0;
    bool building_ = false;
    Runtime* previous_ = nullptr;
};

} // namespace engine
