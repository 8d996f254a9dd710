#pragma once
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// Static terrain from a height grid laid out like the render Terrain: the
// corner at the object's origin, Resolution x Resolution samples over
// SizeMetres, rows of constant Z, heights in metres above the object.
class HeightfieldCollider : public Collider {
public:
    // heights.size() must be resolution * resolution (resolution >= 2);
    // otherwise nothing changes and false is returned.
    bool SetHeights(int resolution, const Vec2& sizeMetres, std::vector<float> heights);
    int Resolution() const { return resolution_; }
    const Vec2& Size() const { return size_; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
    Vec3 ShapeOffset() const override;
    Vec3 ShapeScale() const override;

private:
    int resolution_ = 2;
    Vec2 size_{1.0f, 1.0f};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
};

} // namespace engine
