/*
 * Keeps the tree of scene objects: ownership runs downward through unique pointers, while parent_
 * is a plain back pointer for walks up to the root. A move hands the owning pointer from the old
 * parent, or from the runtime's roots, to the new place, so the object's address never changes.
 * Whether by flag or by move, a change of activity reaches the runtime only when the state in the
 * hierarchy really flips.
 */
#include "engine/SceneObject.h"

#include "engine/Behaviour.h"
#include "engine/Check.h"
#include "engine/Runtime.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name) : Name(std::move(name)), runtime_(runtime), transform_(*this) {}

SceneObject::~SceneObject()
{
    // Weak handles read as empty from here on, even while the children and components are still
    // being torn down.
    life_->Alive = false;
    // Children go before components so that nothing below sees a half-made parent.
    children_.clear();
    components_.clear();
}

bool SceneObject::IsActiveInHierarchy() const
{
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return true;
}

void SceneObject::ChangeActive(bool active)
{
    // Under an inactive parent both values are false: the flag is stored, but no notice goes out.
    bool was = IsActiveInHierarchy();
    activeSelf_ = active;
    bool now = IsActiveInHierarchy();
    if (was != now)
        runtime_.NotifyActiveChanged(*this, now);
}

std::vector<SceneObject*> SceneObject::Children() const
{
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        out.push_back(c.get());
    return out;
}

SceneObject* SceneObject::FindChild(const std::string& name) const
{
    for (auto& c : children_)
        if (c->Name == name && !c->pendingDestroy_)
            return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindPath(const std::string& path) const
{
    const SceneObject* at = this;
    size_t start = 0;
    // Empty parts are skipped, so "A//B" finds the same as "A/B" and an empty path gives this
    // object. With "A/", start ends at 2, equal to the size, where substr still validly gives an
    // empty part.
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty())
            at = at->FindChild(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const
{
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other)
            return true;
    return false;
}

std::string SceneObject::Path() const
{
    return parent_ ? parent_->Path() + "/" + Name : Name;
}

SceneObject& SceneObject::CreateChild(const std::string& name)
{
    return runtime_.CreateObject(name, this);
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld)
{
    // Moving under itself or a descendant would make a ring of owners cut off from the roots.
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(*this)))
        return;
    ENGINE_CHECK(!parent || &parent->runtime_ == &runtime_,
                 "'" + Name + "' cannot move under '" + (parent ? parent->Name : std::string()) +
                     "' of another runtime: create the object in the parent's runtime instead");
    if (parent && &parent->runtime_ != &runtime_)
        return;
    // Read before detaching, because world values are derived through the old parent chain.
    Vec3 worldPos = transform_.Position();
    Quat worldRot = transform_.Rotation();
    bool was = IsActiveInHierarchy();

    std::unique_ptr<SceneObject> self = parent_ ? parent_->DetachChild(this) : runtime_.TakeRoot(*this);
    if (!self)
        return;
    if (parent) {
        self->parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        runtime_.AddRoot(std::move(self), false);
    }
    // Only position and rotation are restored; the local scale stays, so the world size follows
    // the new parent's scale.
    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    bool now = IsActiveInHierarchy();
    if (was != now)
        runtime_.NotifyActiveChanged(*this, now);
}

void SceneObject::Attach(std::unique_ptr<Component> c)
{
    ENGINE_CHECK(!pendingDestroy_, "a component added to '" + Name +
                                       "', which is being destroyed, goes with it at the end of the frame: "
                                       "add it to a live object instead");
    c->owner_ = this;
    // The reference outlives the move of the pointer, and both hooks below find the owner set and
    // the component already in the list.
    Component& ref = *c;
    components_.push_back(std::move(c));
    ref.OnAttached();
    runtime_.OnComponentAttached(ref);
}

} // namespace engine
