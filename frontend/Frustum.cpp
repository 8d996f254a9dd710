/*
 * Takes six clip planes from a view-projection matrix and tests bounding spheres against them.
 */
#include "frontend/Frustum.h"

#include <glm/glm.hpp>

namespace frontend {

using engine::Vec3;
using engine::Vec4;

Frustum::Frustum(const engine::Mat4& viewProjection)
{
    const engine::Mat4 t = glm::transpose(viewProjection);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals make the plane value a distance, which Sees can compare with a radius.
    for (Vec4& p : planes_)
        p /= glm::length(Vec3(p));
}

bool Frustum::Sees(const Vec3& centre, float radius) const
{
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius)
            return false;
    return true;
}

} // namespace frontend
