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
      StopEdge(ScenePieces::Paint("StopEdge", {0.35f, 1.0f, 0.5f, 1.0f})),
      DropEdge(ScenePieces::Paint("DropEdge", {1.0f, 0.72f, 0.2f, 1.0f})),
      Pole(ScenePieces::Paint("Pole", {0.55f, 0.57f, 0.6f, 1.0f})),
      SignBlue(ScenePieces::Paint("SignBlue", {0.1f, 0.35f, 0.8f, 1.0f})),
      Shelter(ScenePieces::Paint("Shelter", {0.7f, 0.8f, 0.9f, 0.55f})),
      GateArm(ScenePieces::Paint("GateArm", {0.9f, 0.12f, 0.1f, 1.0f})),
      GatePost(ScenePieces::Paint("GatePost", {0.85f, 0.85f, 0.85f, 1.0f})),
      Arrow(ScenePieces::Paint("Arrow", {1.0f, 0.8f, 0.12f, 1.0f})),
      ArrowRim(ScenePieces::Paint("ArrowRim", {0.12f, 0.08f, 0.02f, 1.0f})),
      Water(ScenePieces::Paint("Water", {0.16f, 0.42f, 0.62f, 0.72f},
                               engine::Texture::Make("Water", engine::TextureKind::Water, {0.2f, 0.45f, 0.65f, 1}, {0.1f, 0.3f, 0.5f, 1}, 8.0f)))
{
    Water->IsTransparent = true;
    StopZone->IsTransparent = true;
    DropZone->IsTransparent = true;
    Shelter->IsTransparent = true;
    StopZone->Emissive = {0.05f, 0.3f, 0.1f};
    DropZone->Emissive = {0.35f, 0.2f, 0.0f};
    StopEdge->Emissive = {0.15f, 0.5f, 0.2f};
    DropEdge->Emissive = {0.55f, 0.35f, 0.05f};
    // A little glow so it reads in the shade, little enough that its lit top
    // and its shaded sides still differ.
    Arrow->Emissive = {0.16f, 0.12f, 0.0f};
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
    // A chevron head of two thick bars meeting in a closed point, on a
    // shaft, 0.5 m thick so its sides catch the light; a dark rim a little
    // larger and lower outlines it against pale snow and bright sky. The
    // pieces stand on y = 0 and point along +Z, the tip at z = 1.9.
    auto arrowShape = [](float grow, float thickness, float lift) {
        const float t = thickness;
        const float y = lift + t * 0.5f;
        return engine::MeshBuilder()
            .AddBox({0.6f + grow, t, 1.9f + grow}, glm::translate(Mat4(1.0f), {0.0f, y, -1.15f}))
            .AddBox({0.55f + grow, t, 1.7f + grow}, glm::rotate(glm::translate(Mat4(1.0f), {0.5f, y, 0.85f}), glm::radians(-42.0f), {0, 1, 0}))
            .AddBox({0.55f + grow, t, 1.7f + grow}, glm::rotate(glm::translate(Mat4(1.0f), {-0.5f, y, 0.85f}), glm::radians(42.0f), {0, 1, 0}))
            .AddBox({0.75f + grow, t, 0.75f + grow}, glm::rotate(glm::translate(Mat4(1.0f), {0.0f, y, 1.35f}), glm::radians(45.0f), {0, 1, 0}));
    };
    ArrowMesh = arrowShape(0.0f, 0.5f, 0.08f).Build();
    ArrowRimMesh = arrowShape(0.22f, 0.42f, 0.0f).Build();
}

} // namespace scenes
