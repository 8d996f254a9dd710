#include "frontend/UiTransformDrawing.h"

#include "engine/Transform.h"

namespace frontend {

glm::mat3 UiTransformDrawing::Local(const engine::Transform& transform, const engine::Rect& rect, float scale)
{
    const engine::Vec3 s = transform.LocalScale;
    const engine::Vec3 p = transform.LocalPosition;
    const glm::mat3 r = glm::mat3_cast(transform.LocalRotation);
    // A flat element seen straight on: its x and y axes after the turn,
    // projected onto the screen. The world's Y is up, the screen's is down.
    const engine::Vec3 ax = r[0] * s.x;
    const engine::Vec3 ay = r[1] * s.y;
    glm::mat3 m(1.0f);
    m[0] = {ax.x, -ax.y, 0.0f};
    m[1] = {-ay.x, ay.y, 0.0f};
    const engine::Vec2 c = rect.Min() + rect.Size() * 0.5f;
    const engine::Vec2 moved = c + engine::Vec2(p.x, -p.y) * scale;
    glm::mat3 toCentre(1.0f), back(1.0f);
    toCentre[2] = {-c.x, -c.y, 1.0f};
    back[2] = {moved.x, moved.y, 1.0f};
    return back * m * toCentre;
}

engine::Vec2 UiTransformDrawing::Apply(const glm::mat3& map, engine::Vec2 point)
{
    const engine::Vec3 q = map * engine::Vec3(point, 1.0f);
    return {q.x, q.y};
}

} // namespace frontend
