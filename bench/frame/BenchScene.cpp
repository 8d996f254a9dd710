/*
 * Populates a runtime with a fixed scene in one pass, with no random input, so that runs can be
 * compared. One height function shapes both the terrain samples and the footing of the trees, and
 * the road, the buses and the camera's default path share a circle of radius 70. Repeated objects
 * share one mesh, while a running count adds the triangles of each placement; snow and interface
 * elements stay out of it. The camera has to exist before the snow, which is told to follow it.
 */
#include "bench/frame/BenchScene.h"

#include "bench/frame/CameraDolly.h"
#include "engine/Runtime.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace bench {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Ground height at a world point. Inside radius 110 the rim is zero and both terms vanish. At x =
// 200, z = 0 the rim is 90: the slope gives 22.5 and the wave sin(10) * 10.8, about -5.9, so the
// height is about 16.6. The wave's 0.12 is smaller than the slope's 0.25, so the ground never dips
// below zero.
float Hill(float x, float z)
{
    const float r = std::sqrt(x * x + z * z);
    // Flat in the middle where the town is, rising to hills and snowy tops outside it.
    const float rim = std::max(0.0f, r - 110.0f);
    return rim * 0.25f + std::sin(x * 0.05f) * std::cos(z * 0.04f) * rim * 0.12f;
}

// Makes a child with a rectangle and a tinted picture. The rectangle is returned because its
// Owner() lets the caller hang further components or children on the new object.
engine::RectTransform& Element(engine::Runtime& rt, engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos,
                               Vec2 size, Vec4 color, const char* picture)
{
    auto& o = rt.CreateObject(name, &parent);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.Place(anchor, pos, size);
    auto& img = o.AddComponent<engine::Image>();
    img.Color = color;
    img.SetPicture(picture);
    return r;
}

} // namespace

long long BenchScene::Build(engine::Runtime& rt)
{
    long long triangles = 0;
    auto& settings = rt.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    settings.ShadowDistance = 90.0f;
    settings.IsFogEnabled = true;
    settings.FogDensity = 0.004f;
    settings.FogColor = {0.75f, 0.82f, 0.92f, 1.0f};

    auto& camObject = rt.CreateObject("Camera");
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.Far = 600.0f;
    camObject.AddComponent<CameraDolly>();

    // Terrain: 161 x 161 samples over 480 m.
    const int res = 161;
    const float size = 480.0f;
    std::vector<float> heights(static_cast<size_t>(res) * res);
    // Rows run along x, one after another in z. Dividing by res - 1 puts the first and last
    // samples exactly on the edges: 0 to 160 map to -240 to 240, 3 m apart.
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            heights[static_cast<size_t>(z) * res + x] = Hill(x * size / (res - 1) - size / 2, z * size / (res - 1) - size / 2);
    auto& terrainObject = rt.CreateObject("Terrain");
    // Moves the object's origin to the corner where the first sample was taken, so each height
    // lands on the world point it was computed for. Trees rely on this when they call Hill()
    // themselves.
    terrainObject.GetTransform().LocalPosition = {-size / 2, 0.0f, -size / 2};
    auto& terrain = terrainObject.AddComponent<engine::Terrain>();
    terrain.SetHeights(res, {size, size}, heights);
    terrain.SetLayers({{"Grass", engine::Texture::Make("Grass", engine::TextureKind::Grass, {0.32f, 0.6f, 0.22f, 1}, {0.24f, 0.48f, 0.16f, 1}, 0.15f), Vec4(1)},
                       {"Rock", engine::Texture::Make("Rock", engine::TextureKind::Dirt, {0.45f, 0.42f, 0.38f, 1}, {0.35f, 0.33f, 0.3f, 1}, 0.1f), Vec4(1)},
                       {"Snow", engine::Texture::Make("Snow", engine::TextureKind::Snow, {0.95f, 0.96f, 1.0f, 1}, {0.82f, 0.86f, 0.95f, 1}, 0.1f), Vec4(1)}});
    // 161 samples make 160 cells a side, two triangles each: 51,200 in all.
    triangles += 2LL * (res - 1) * (res - 1);

    // A ring road.
    std::vector<Vec3> ring;
    // The end is inclusive: point 96 falls on point 0 again, which closes the ring with 96
    // segments from 97 points.
    for (int i = 0; i <= 96; ++i) {
        const float a = static_cast<float>(i) / 96.0f * 6.2831853f;
        ring.push_back({std::cos(a) * 70.0f, 0.05f, std::sin(a) * 70.0f});
    }
    engine::MeshBuilder road;
    road.AddRibbon(ring, 9.0f, 4.0f);
    road.AddKerb(ring, 4.8f, 0.4f, 0.2f);
    road.AddKerb(ring, -4.8f, 0.4f, 0.2f);
    auto roadMesh = road.Build();
    triangles += static_cast<long long>(roadMesh->TriangleCount());
    rt.CreateObject("Road").AddComponent<engine::MeshRenderer>(
        roadMesh, engine::Material::Make("Asphalt", Vec4(1), engine::Texture::Make("Asphalt", engine::TextureKind::Asphalt, {0.25f, 0.25f, 0.27f, 1}, {0.6f, 0.6f, 0.6f, 1}, 1.0f)));

    // Buildings on blocks inside the ring, shared meshes so they batch.
    engine::MeshBuilder block;
    // Lifting the unit-high box by half its height puts its base at y = 0, so each building's Y
    // scale stretches it upward only and equals its height.
    block.AddBox({10.0f, 1.0f, 10.0f}, glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)));
    auto blockMesh = block.Build();
    auto facade = engine::Material::Make("Facade", Vec4(1), engine::Texture::Make("Windows", engine::TextureKind::Windows, {0.75f, 0.7f, 0.62f, 1}, {0.3f, 0.4f, 0.5f, 1}, 1.0f));
    auto brick = engine::Material::Make("Brick", Vec4(1), engine::Texture::Make("Brick", engine::TextureKind::Brick, {0.6f, 0.3f, 0.22f, 1}, {0.8f, 0.78f, 0.72f, 1}, 1.0f));
    auto& town = rt.CreateObject("Town");
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            // Rounds off the square grid: (2, 3) stays, (3, 3) and (4, 0) go. The farthest centre
            // is then about 50.5 from the middle, clear of the road at 70.
            if (i * i + j * j > 13)
                continue;
            auto& b = rt.CreateObject("Building", &town);
            // Gives 8, 13, 18, 23 or 28. In C++ a remainder takes the sign of the dividend, so 100
            // is added to keep it positive; the lowest sum on the grid is -80. For i = 1, j = 0,
            // 107 % 5 = 2 gives 18.
            const float h = 8.0f + static_cast<float>((i * 7 + j * 13 + 100) % 5) * 5.0f;
            b.GetTransform().LocalPosition = {i * 14.0f, 0.0f, j * 14.0f};
            b.GetTransform().LocalScale = {1.0f, h, 1.0f};
            // Chequers the two materials. An odd negative sum leaves -1, which still counts as
            // true.
            b.AddComponent<engine::MeshRenderer>(blockMesh, (i + j) % 2 ? facade : brick);
            triangles += 12;
        }

    // Trees round the outside of the ring: one shared mesh of trunk and crown.
    engine::MeshBuilder tree;
    tree.SetColor({0.45f, 0.3f, 0.18f, 1});
    tree.AddCylinder(0.3f, 3.0f, 8, glm::translate(Mat4(1.0f), Vec3(0, 1.5f, 0)));
    tree.SetColor({0.2f, 0.45f, 0.18f, 1});
    tree.AddSphere(2.0f, 8, 12, glm::translate(Mat4(1.0f), Vec3(0, 4.5f, 0)));
    auto treeMesh = tree.Build();
    auto plain = engine::Material::Make("Plain", Vec4(1));
    auto& forest = rt.CreateObject("Forest");
    for (int i = 0; i < 320; ++i) {
        // Each tree turns about 137.5 degrees from the one before, so neighbours in the sequence
        // land far apart, while the radius cycles through nine values from 82 to 114.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 82.0f + static_cast<float>(i % 9) * 4.0f;
        // The lake is a 90 square centred on z = 95, so it reaches 45 each way. The extra 3 keeps
        // the crowns, 2 in radius, off the water. Skipped trees are not replaced, so fewer than
        // 320 stand.
        if (std::abs(std::sin(a) * r - 95.0f) < 48.0f && std::abs(std::cos(a) * r) < 48.0f)
            continue;   // not in the lake
        auto& t = rt.CreateObject("Tree", &forest);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        t.GetTransform().LocalPosition = {x, Hill(x, z), z};
        t.AddComponent<engine::MeshRenderer>(treeMesh, plain);
        triangles += static_cast<long long>(treeMesh->TriangleCount());
    }

    // Buses with wheels, windows and headlights on the road.
    engine::MeshBuilder bus;
    bus.SetColor({0.95f, 0.75f, 0.1f, 1});
    bus.AddBox({2.5f, 2.6f, 11.0f}, glm::translate(Mat4(1.0f), Vec3(0, 1.8f, 0)));
    bus.SetColor({0.15f, 0.2f, 0.25f, 1});
    // The dark boxes are 2.55 wide against the body's 2.5, so they stand out 0.025 on each side
    // instead of sharing a surface with it. At 0.95 long and 1.15 apart they leave gaps of 0.2.
    for (int k = -4; k <= 4; ++k)
        bus.AddBox({2.55f, 0.9f, 0.95f}, glm::translate(Mat4(1.0f), Vec3(0, 2.4f, k * 1.15f)));
    bus.SetColor({0.1f, 0.1f, 0.1f, 1});
    // The quarter turn about Z lays each upright cylinder on its side with its axis across the
    // bus. Its centre height equals its radius, so the wheel rests on y = 0.
    for (float z : {-3.5f, 3.5f})
        for (float x : {-1.2f, 1.2f})
            bus.AddCylinder(0.5f, 0.35f, 24, glm::rotate(glm::translate(Mat4(1.0f), Vec3(x, 0.5f, z)), 1.5708f, Vec3(0, 0, 1)));
    auto busMesh = bus.Build();
    for (int i = 0; i < 6; ++i) {
        // Six buses 60 degrees apart. Unlike the ring's loop this one stops short of the full
        // turn, which would put a second bus on the first.
        const float a = static_cast<float>(i) / 6.0f * 6.2831853f;
        auto& b = rt.CreateObject("Bus");
        b.GetTransform().LocalPosition = {std::cos(a) * 70.0f, 0.0f, std::sin(a) * 70.0f};
        // Turning by -a points the bus's Z axis along the tangent (-sin a, cos a), the way the
        // camera travels at its default speed. At a = 0 the bus faces +Z.
        b.GetTransform().LocalRotation = glm::angleAxis(-a, Vec3(0, 1, 0));
        b.AddComponent<engine::MeshRenderer>(busMesh, plain);
        triangles += static_cast<long long>(busMesh->TriangleCount());
        for (float x : {-0.9f, 0.9f}) {
            auto& l = rt.CreateObject("Headlight", &b);
            // In the bus's own space, just ahead of the body's front face at 5.5.
            l.GetTransform().LocalPosition = {x, 1.0f, 5.6f};
            auto& light = l.AddComponent<engine::Light>();
            light.Type = engine::LightType::Spot;
            light.Range = 30.0f;
            light.SpotAngleDegrees = 50.0f;
            light.Intensity = 1.5f;
        }
    }

    // A lake with moving water.
    engine::MeshBuilder lake;
    lake.AddPlane({90.0f, 90.0f}, 64, 64);
    auto lakeMesh = lake.Build();
    auto& water = rt.CreateObject("Lake");
    water.GetTransform().LocalPosition = {0.0f, 0.3f, 95.0f};
    auto waterMat = engine::Material::Make("Water", {0.1f, 0.3f, 0.45f, 0.7f},
                                           engine::Texture::Make("Water", engine::TextureKind::Water, {0.1f, 0.3f, 0.45f, 1}, {0.2f, 0.45f, 0.6f, 1}, 1.0f));
    waterMat->IsTransparent = true;
    water.AddComponent<engine::MeshRenderer>(lakeMesh, waterMat);
    triangles += static_cast<long long>(lakeMesh->TriangleCount());

    // Snowfall that follows the camera.
    auto& snow = rt.CreateObject("Snow").AddComponent<engine::ParticleEmitter>();
    snow.Shape = engine::EmitterShape::Box;
    snow.BoxSize = {60.0f, 1.0f, 60.0f};
    snow.Direction = {0, -1, 0};
    snow.StartSpeed = 2.0f;
    snow.EmissionRate = 150.0f;
    snow.Lifetime = 6.0f;
    // 150 particles a second living 6 seconds level off near 900, so this cap does not thin the
    // snowfall.
    snow.SetMaxParticles(1000);
    snow.StartSize = snow.EndSize = 0.15f;
    snow.StartColor = snow.EndColor = {1, 1, 1, 0.9f};
    snow.FollowTarget = camObject.Weak();
    snow.FollowOffset = {0, 15, 0};

    // The driving interface.
    auto& canvasObject = rt.CreateObject("PlayCanvas");
    canvasObject.AddComponent<engine::Canvas>();
    const char* icons[] = {"icon/engine", "icon/door", "icon/horn", "icon/camera", "icon/lights", "icon/pause"};
    for (int i = 0; i < 6; ++i) {
        // Steps of 110 for buttons 90 wide leave gaps of 20, counted inward from the right edge:
        // -30, -140 and so on to -580.
        auto& r = Element(rt, canvasObject, icons[i], {1, 0}, {-30.0f - i * 110.0f, 30}, {90, 90}, {0.1f, 0.1f, 0.12f, 0.7f}, "rounded");
        r.Owner().AddComponent<engine::Button>();
        Element(rt, r.Owner(), "Icon", {0.5f, 0.5f}, {0, 0}, {56, 56}, Vec4(1), icons[i]);
    }
    Element(rt, canvasObject, "Wheel", {0, 1}, {40, -40}, {260, 260}, {1, 1, 1, 0.85f}, "steering-wheel");
    Element(rt, canvasObject, "Gas", {1, 1}, {-40, -40}, {110, 200}, {0.3f, 0.9f, 0.3f, 0.9f}, "pedal/gas");
    Element(rt, canvasObject, "Brake", {1, 1}, {-170, -40}, {150, 110}, {0.9f, 0.3f, 0.3f, 0.9f}, "pedal/brake");
    auto& stop = Element(rt, canvasObject, "Stop", {0.5f, 0}, {0, 30}, {120, 120}, {1.0f, 0.8f, 0.1f, 1}, "circle");
    stop.Owner().GetComponent<engine::Image>()->FillMethod = engine::ImageFillMethod::Radial360;
    stop.Owner().GetComponent<engine::Image>()->SetFillAmount(0.6f);
    auto& money = Element(rt, canvasObject, "Money", {0, 0}, {30, 30}, {260, 70}, {0, 0, 0, 0.5f}, "rounded");
    auto& text = rt.CreateObject("Label", &money.Owner()).AddComponent<engine::Text>();
    // Only the Text was kept above, so the label is found again by path. The path has to match the
    // three object names, as the result is used at once.
    rt.FindByPath("PlayCanvas/Money/Label")->AddComponent<engine::RectTransform>().Stretch();
    text.Value = "$ 12 450";
    text.FontSize = 34;
    return triangles;
}

} // namespace bench
