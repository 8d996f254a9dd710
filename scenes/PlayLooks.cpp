#include "scenes/PlayLooks.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/Texture.h"
#include "scenes/ScenePieces.h"

#include <glm/gtc/matrix_transform.hpp>

namespace scenes {

using engine::Mat4;

PlayLooks::PlayLooks()
    : StopZone(ScenePieces::Paint("StopZone", {0.15f, 0.85f, 0.35f, 0.35f})),
      DropZone(ScenePieces::Paint("DropZone", {1.0f, 0.62f, 0.1f, 0.38f})),
      Pole(ScenePieces::Paint("Pole", {0.55f, 0.57f, 0.6f, 1.0f})),
      SignBlue(ScenePieces::Paint("SignBlue", {0.1f, 0.35f, 0.8f, 1.0f})),
      Shelter(ScenePieces::Paint("Shelter", {0.7f, 0.8f, 0.9f, 0.55f})),
      GateArm(ScenePieces::Paint("GateArm", {0.9f, 0.12f, 0.1f, 1.0f})),
      GatePost(ScenePieces::Paint("GatePost", {0.85f, 0.85f, 0.85f, 1.0f})),
      Arrow(ScenePieces::Paint("Arrow", {1.0f, 0.78f, 0.1f, 1.0f})),
      Water(ScenePieces::Paint("Water", {0.16f, 0.42f, 0.62f, 0.72f},
                               engine::Texture::Make("Water", engine::TextureKind::Water, {0.2f, 0.45f, 0.65f, 1}, {0.1f, 0.3f, 0.5f, 1}, 8.0f)))
{
    Water->IsTransparent = true;
    StopZone->IsTransparent = true;
    DropZone->IsTransparent = true;
    Shelter->IsTransparent = true;
    StopZone->Emissive = {0.05f, 0.3f, 0.1f};
    DropZone->Emissive = {0.35f, 0.2f, 0.0f};
    Arrow->Emissive = {0.4f, 0.3f, 0.0f};
    ZoneMesh = engine::MeshBuilder().AddBox({1.0f, 0.04f, 1.0f}, glm::translate(Mat4(1.0f), {0.0f, 0.05f, 0.0f})).Build();
    StopSign = engine::MeshBuilder()
                   .AddCylinder(0.05f, 2.6f, 8, glm::translate(Mat4(1.0f), {0.0f, 1.3f, 0.0f}))
                   .AddBox({0.6f, 0.6f, 0.05f}, glm::translate(Mat4(1.0f), {0.0f, 2.7f, 0.0f}))
                   .Build();
    ShelterMesh = engine::MeshBuilder()
                      .AddBox({3.0f, 0.08f, 1.4f}, glm::translate(Mat4(1.0f), {0.0f, 2.4f, 0.0f}))
                      .AddBox({3.0f, 2.3f, 0.05f}, glm::translate(Mat4(1.0f), {0.0f, 1.2f, 0.68f}))
                      .Build();
    PostMesh = engine::MeshBuilder().AddBox({0.3f, 1.2f, 0.3f}, glm::translate(Mat4(1.0f), {0.0f, 0.6f, 0.0f})).Build();
    ArmMesh = engine::MeshBuilder().AddBox({1.0f, 0.15f, 0.12f}, glm::translate(Mat4(1.0f), {0.5f, 0.0f, 0.0f})).Build();
    // A shaft and a head of two slanted bars.
    ArrowMesh = engine::MeshBuilder()
                    .AddBox({0.5f, 0.3f, 2.2f}, glm::translate(Mat4(1.0f), {0.0f, 0.0f, -0.6f}))
                    .AddBox({0.45f, 0.3f, 1.5f}, glm::rotate(glm::translate(Mat4(1.0f), {0.42f, 0.0f, 0.55f}), glm::radians(-40.0f), {0, 1, 0}))
                    .AddBox({0.45f, 0.3f, 1.5f}, glm::rotate(glm::translate(Mat4(1.0f), {-0.42f, 0.0f, 0.55f}), glm::radians(40.0f), {0, 1, 0}))
                    .Build();
}

} // namespace scenes
