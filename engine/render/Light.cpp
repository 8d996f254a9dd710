/*
 * Reads the light's direction from its transform on each call, storing none.
 */
#include "engine/render/Light.h"

#include "engine/Transform.h"

namespace engine {

Vec3 Light::Direction() const { return GetTransform().Forward(); }

} // namespace engine
