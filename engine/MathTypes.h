#pragma once
#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

// World convention, used by every layer: Y is up, an object's forward is its
// local +Z and its right is its local +X (Transform::Right()). Seen from
// behind a bus facing +Z, +X is on the right of the screen, so the renderer
// builds left-handed view and projection matrices. A steer of +1 turns
// towards +X.
namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat IdentityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
// Rotation about the vertical axis by a heading in degrees (0 faces +Z).
inline Quat HeadingDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
} // namespace engine
