#pragma once
#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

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
