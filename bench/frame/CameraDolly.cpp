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
    // Look ahead along the road, as a chase camera behind a bus would.
    const float ahead = a + 0.35f;
    t.LookAt({std::cos(ahead) * Radius, 1.5f, std::sin(ahead) * Radius});
}

} // namespace bench
