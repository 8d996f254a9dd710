/*
 * Works out a camera's matrices from its transform and public fields at each call, and picks the
 * camera to render through by walking the scene tree from the runtime's roots.
 */
#include "engine/render/Camera.h"

#include "engine/Runtime.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 Camera::ViewMatrix() const
{
    const Transform& t = GetTransform();
    Vec3 eye = t.Position();
    // Left-handed, as the world is: +Z forward, +X to the right of the screen.
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const
{
    // Negated so that NaN, as from 0/0, also falls back to 1.
    if (!(aspect > 0.0f))
        aspect = 1.0f;
    // OpenGL clip depth (-1..1).
    return glm::perspectiveLH_NO(glm::radians(FieldOfViewDegrees), aspect, Near, Far);
}

Camera* Camera::ActiveCamera(Runtime& runtime)
{
    Camera* best = nullptr;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        // Returning before the children skips the whole subtree, so a camera below an inactive
        // object is not considered.
        if (!o.IsActiveSelf() || o.IsPendingDestroy())
            return;
        for (Camera* c : o.GetComponents<Camera>())
            if (c->IsEnabled() && (!best || c->Priority > best->Priority))
                best = c;
        for (SceneObject* ch : o.Children())
            walk(*ch);
    };
    for (SceneObject* root : runtime.Roots())
        walk(*root);
    return best;
}

} // namespace engine
