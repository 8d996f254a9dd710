/*
 * Ends the life token on destruction, and reaches the transform and runtime through the owner.
 */
#include "engine/Component.h"

#include "engine/SceneObject.h"

namespace engine {

Component::~Component()
{
    life_->Alive = false;
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Runtime& Component::GetRuntime() const { return owner_->GetRuntime(); }

} // namespace engine
