#pragma once
#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Runtime;

// An object of the loaded scene: a name, a tag, an active flag, a transform,
// ordered owned children and owned components. Roots are owned by the runtime.
class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string Name;
    std::string Tag;

    Runtime& GetRuntime() const { return runtime_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // Shown or hidden. Active in the hierarchy only while every parent is active too.
    void SetActive(bool active)
    {
        // Most calls find the flag as it is asked for (layouts setting
        // every piece they show each frame): they stop here, without a call.
        if (active != activeSelf_)
            ChangeActive(active);
    }
    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const;

    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    std::vector<SceneObject*> Children() const;
    // A direct child by name (the first one in child order), or null.
    SceneObject* FindChild(const std::string& name) const;
    // A descendant by a slash-separated path of names, e.g. "PlayPanel/EngineButton".
    SceneObject* FindPath(const std::string& path) const;
    // Moves this object under `parent` (null: to the scene's roots). With
    // keepWorld the world position and rotation stay as they were.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    SceneObject& CreateChild(const std::string& name);
    bool IsDescendantOf(const SceneObject& other) const;
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components_)
            if (!c->IsPendingDestroy())
                if (auto* t = As<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsPendingDestroy())
                if (auto* t = As<T>(c.get()))
                    out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& ch : children_)
            if (includeInactive || ch->IsActiveSelf())
                if (auto* t = ch->template GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool IsPendingDestroy() const { return pendingDestroy_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    WeakRef<SceneObject> Weak() { return WeakRef<SceneObject>(this, life_); }

private:
    friend class Runtime;
    // The component as a T, or null. Nothing derives from a final type, so
    // a component is one exactly when its own type is T: a type compare
    // then answers what the cast would, without walking the class tree.
    template <class T>
    static T* As(Component* c)
    {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    void Attach(std::unique_ptr<Component> c);
    void ChangeActive(bool active);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

    Runtime& runtime_;
    Transform transform_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

} // namespace engine
