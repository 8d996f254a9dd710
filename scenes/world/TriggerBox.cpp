#include "scenes/world/TriggerBox.h"

#include <cmath>

namespace world {

engine::Vec2 TriggerBox::Forward() const
{
    const float a = glm::radians(Heading);
    return {std::sin(a), std::cos(a)};
}

engine::Vec2 TriggerBox::Right() const
{
    // The bus's right side once turned by Heading: its local +x, as the
    // engine's axes have it.
    const engine::Vec2 f = Forward();
    return {f.y, -f.x};
}

bool TriggerBox::ContainsPlan(const engine::Vec2& p, float margin) const
{
    const engine::Vec2 d = p - engine::Vec2(Position.x, Position.z);
    const float along = glm::dot(d, Forward());
    const float across = glm::dot(d, Right());
    return std::abs(across) <= Size.x * 0.5f - margin && std::abs(along) <= Size.z * 0.5f - margin;
}

} // namespace world
