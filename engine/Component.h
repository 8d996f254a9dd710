#pragma once
#include "engine/WeakRef.h"

#include <memory>

namespace engine {

class SceneObject;
class Transform;
class Runtime;

// Anything attached to a scene object. Owned by its object; destroyed at the
// end of the frame in which Destroy was asked for.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;
    bool IsPendingDestroy() const { return pendingDestroy_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

protected:
    Component() = default;

    // Engine-side hooks for components that hold outside resources (physics
    // bodies, audio voices). Behaviours use the game hooks instead.
    virtual void OnAttached() {}
    virtual void OnHierarchyActiveChanged(bool active) {}
    virtual void OnRemoved() {}

private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* owner_ = nullptr;
    bool pendingDestroy_ = false;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

} // namespace engine
