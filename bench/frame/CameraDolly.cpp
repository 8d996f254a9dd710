#include "bench/frame/CameraDolly.h"

#include "engine/Runtime.h"

#include <cmath>

namespace bench {

void CameraDolly::OnUpdate()
{
    angle_ += DegreesPerSecond * static_cast<float>(GetRuntime().Clock().DeltaTime());
    const float a = glm::radians(angle_);
    engine::Transform& t = GetTransform();
    t.LocalPosition = {std::cos(a) * Radius, Height, std::sin(a) * Radius};
    // Look ahead along the loop and a little inwards, as a chase camera would.
    const float ahead = a + 0.5f;
    t.LookAt({std::cos(ahead) * Radius * 0.8f, 2.0f, std::sin(ahead) * Radius * 0.8f});
}

} // namespace bench
