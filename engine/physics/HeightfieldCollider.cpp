#include "engine/physics/HeightfieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

namespace engine {

bool HeightfieldCollider::SetHeights(int resolution, const Vec2& sizeMetres, std::vector<float> heights)
{
    if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return false;
    bool was = BeginChange();
    resolution_ = resolution;
    size_ = sizeMetres;
    heights_ = std::move(heights);
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    EndChange(was);
    return true;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::CreateShape()
{
    // One unit per sample here; ShapeScale stretches it to the grid's size.
    return std::make_unique<btHeightfieldTerrainShape>(resolution_, resolution_, heights_.data(), minHeight_, maxHeight_, 1, false);
}

Vec3 HeightfieldCollider::ShapeOffset() const
{
    // Bullet centres the field on the middle of its bounds.
    return Vec3(size_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size_.y * 0.5f);
}

Vec3 HeightfieldCollider::ShapeScale() const
{
    float cells = static_cast<float>(resolution_ - 1);
    return Vec3(size_.x / cells, 1.0f, size_.y / cells);
}

} // namespace engine
