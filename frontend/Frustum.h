#pragma once
#include "engine/MathTypes.h"

#include <array>

namespace frontend {

// The six planes of a view volume, for culling bounding spheres.
class Frustum {
public:
    explicit Frustum(const engine::Mat4& viewProjection);

    // False only when the sphere lies wholly outside one of the planes.
    bool Sees(const engine::Vec3& centre, float radius) const;

private:
    // a, b, c, d with the normal pointing inwards.
    std::array<engine::Vec4, 6> planes_;
};

} // namespace frontend
