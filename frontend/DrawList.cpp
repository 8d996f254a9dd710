/*
 * Builds one frame's draw lists by walking the scene tree, turning what it finds into items,
 * lights and emitters, and then filtering and sorting them for the camera. A frame runs Clear,
 * then Collect, then Cull: Collect fills the item list and Cull fills the opaque and transparent
 * lists with pointers into it. Those pointers hold only while the item list does not grow, so
 * nothing may be collected between Cull and the drawing. The mesh, split and terrain caches
 * outlive the frame and are trimmed when the scene load count changes.
 */
#include "frontend/DrawList.h"

#include "engine/Runtime.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "frontend/Frustum.h"

#include <algorithm>
#include <cmath>

namespace frontend {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// Returns the length of the longest of the matrix's three axes, so a bounding sphere is not left
// too small by uneven scale. Axes scaled by 1, 3 and 2 have squared lengths 1, 9 and 4, which
// gives 3.
float MaxScale(const Mat4& m)
{
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

} // namespace

void DrawList::Clear()
{
    items_.clear();
    opaque_.clear();
    transparent_.clear();
    lights_.clear();
    emitters_.clear();
    hasSunLight_ = false;
}

void DrawList::Collect(engine::Runtime& runtime, const engine::Camera& camera)
{
    // Before the new scene's meshes are uploaded, so the last scene's buffers
    // and copies are not held beside them until the periodic collection.
    if (runtime.Scenes().LoadCount() != sceneLoads_) {
        sceneLoads_ = runtime.Scenes().LoadCount();
        CollectUnused();
    }
    for (engine::SceneObject* root : runtime.Roots())
        Visit(*root, Mat4(1.0f), camera);
}

void DrawList::CollectUnused()
{
    splitter_.Collect();
    meshes_.Collect();
    terrains_.Collect();
}

void DrawList::Visit(engine::SceneObject& o, const Mat4& parentWorld, const engine::Camera& camera)
{
    // Returning here also skips the children, so switching off an object hides its whole subtree.
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    const Mat4 world = parentWorld * o.GetTransform().LocalMatrix();
    for (const auto& c : o.Components()) {
        if (c->IsPendingDestroy())
            continue;
        if (auto* mr = dynamic_cast<engine::MeshRenderer*>(c.get())) {
            if (mr->IsVisible && mr->Mesh && mr->Mesh->TriangleCount() > 0 && camera.Sees(mr->Layer))
                AddMesh(*mr, world);
        } else if (auto* t = dynamic_cast<engine::Terrain*>(c.get())) {
            AddTerrain(*t, world);
        } else if (auto* l = dynamic_cast<engine::Light*>(c.get())) {
            if (l->IsEnabled())
                AddLight(*l, world, camera);
        } else if (auto* pe = dynamic_cast<engine::ParticleEmitter*>(c.get())) {
            // Only a pointer is kept, so the emitter must live until the frame is drawn.
            if (!pe->Particles().empty())
                emitters_.push_back(pe);
        }
    }
    for (engine::SceneObject* ch : o.Children())
        Visit(*ch, world, camera);
}

void DrawList::AddMesh(const engine::MeshRenderer& mr, const Mat4& world)
{
    const MeshSplitter::Split& split = splitter_.Get(mr.Mesh);
    DrawItem it;
    // When the split has no mesh of its own, its pieces index the renderer's mesh.
    it.Mesh = &meshes_.Get(split.Mesh ? split.Mesh : mr.Mesh);
    it.Owner = &mr;
    it.Material = mr.Material.get();
    it.World = world;
    it.IsCastingShadows = mr.IsCastingShadows;
    it.DrawDistance = mr.DrawDistance;
    if (it.Material) {
        const bool isWater = it.Material->MainTexture && it.Material->MainTexture->Kind == engine::TextureKind::Water;
        // The sky flag is tested before water, so a material with both is shaded Unlit, yet the
        // water texture still makes it transparent below.
        it.Mode = it.Material->IsUnlitSky ? DrawItem::Shading::Unlit
                  : isWater                 ? DrawItem::Shading::Water
                                            : DrawItem::Shading::Lit;
        it.IsTransparent = it.Material->IsTransparent || isWater;
        if (it.IsTransparent || it.Mode == DrawItem::Shading::Unlit)
            it.IsCastingShadows = false;
    }
    // One item per cell of a split mesh, so each cell is culled alone.
    const float scale = MaxScale(world);
    for (const MeshSplitter::Piece& p : split.Pieces) {
        // The same item is reused for each piece, so everything that differs between pieces must
        // be set again before the copy is pushed.
        it.FirstIndex = static_cast<GLsizei>(p.FirstIndex);
        it.IndexCount = static_cast<GLsizei>(p.IndexCount);
        it.Triangles = it.IndexCount / 3;
        it.Centre = Vec3(world * Vec4(p.LocalBounds.Center(), 1.0f));
        // Half the box's diagonal, scaled: a 6 by 8 by 0 box has diagonal 10 and radius 5, or 10
        // at scale 2.
        it.Radius = glm::length(p.LocalBounds.Size()) * 0.5f * scale;
        SetBox(it, p.LocalBounds, world);
        items_.push_back(it);
    }
}

void DrawList::SetBox(DrawItem& it, const engine::Bounds& local, const Mat4& world)
{
    // The box around the rotated box: the centre moves, each half extent is
    // the sum of the axes' reach along it.
    const Vec3 half = local.Size() * 0.5f;
    Vec3 reach(0.0f);
    // A unit cube turned 45 degrees about the vertical reaches 0.5 * 0.707 twice along x, so its
    // half width grows from 0.5 to 0.707.
    for (int axis = 0; axis < 3; ++axis)
        reach += glm::abs(Vec3(world[axis])) * half[axis];
    it.BoxMin = it.Centre - reach;
    it.BoxMax = it.Centre + reach;
    const Vec3 size = it.BoxMax - it.BoxMin;
    // A plate 20 by 8 and 0.2 tall is flat, as 0.2 is under 0.15 * 20 = 3. The larger side counts,
    // so a long narrow road is flat too.
    it.IsFlat = size.y <= FlatRatio * std::max(size.x, size.z);
}

void DrawList::AddTerrain(const engine::Terrain& terrain, const Mat4& world)
{
    const TerrainChunkCache::Chunks& chunks = terrains_.Get(terrain);
    for (size_t i = 0; i < chunks.Meshes.size(); ++i) {
        const auto& chunk = chunks.Meshes[i];
        if (chunk->TriangleCount() == 0)
            continue;
        DrawItem it;
        it.Mesh = &meshes_.Get(chunk);
        it.IndexCount = it.Mesh->IndexCount;
        it.Owner = &terrain;
        it.Terrain = &terrain;
        it.HeightRange = chunks.HeightRange;
        it.Mode = DrawItem::Shading::Terrain;
        it.World = world;
        // The ground receives shadows but casts none: hills rarely shade
        // the road, and the whole surface in the shadow map costs too much.
        it.IsCastingShadows = false;
        const engine::Bounds& b = chunk->GetBounds();
        it.Centre = Vec3(world * Vec4(b.Center(), 1.0f));
        it.Radius = glm::length(b.Size()) * 0.5f * MaxScale(world);
        SetBox(it, b, world);
        it.Triangles = static_cast<GLsizei>(chunk->TriangleCount());
        // Far off, the coarse form stands in, culled by the full chunk's sphere
        // so that exactly one of the two is drawn.
        const auto& coarse = i < chunks.Coarse.size() ? chunks.Coarse[i] : nullptr;
        if (terrainCoarseDistance_ > 0.0f && coarse && coarse->TriangleCount() > 0) {
            // The full form is pushed as a copy with an upper limit, then the same item becomes
            // the coarse form with that value as its lower limit. Centre, radius and box stay
            // those of the full chunk, so both get the same distance in Cull. With a limit of 100,
            // a chunk at 99.9 is drawn full and one at exactly 100 coarse.
            it.LodFar = terrainCoarseDistance_;
            items_.push_back(it);
            it.Mesh = &meshes_.Get(coarse);
            it.IndexCount = it.Mesh->IndexCount;
            it.Triangles = static_cast<GLsizei>(coarse->TriangleCount());
            it.LodNear = terrainCoarseDistance_;
            it.LodFar = 0.0f;
        }
        items_.push_back(it);
    }
}

void DrawList::AddLight(const engine::Light& l, const Mat4& world, const engine::Camera& camera)
{
    // A light shines along its object's +Z axis; the zero w leaves the position out of the
    // direction.
    const Vec3 dir = glm::normalize(Vec3(world * Vec4(0, 0, 1, 0)));
    if (l.Type == engine::LightType::Directional) {
        // The first directional light in visiting order wins, and later ones are ignored.
        if (!hasSunLight_) {
            hasSunLight_ = true;
            sunLightDirection_ = dir;
            sunLightColor_ = Vec4(Vec3(l.Color) * l.Intensity, 1.0f);
        }
        return;
    }
    LocalLight s;
    s.Position = Vec4(Vec3(world[3]), std::max(l.Range, 0.01f));
    // A 60 degree spot stores cos(30) = 0.866. Other local lights store -2, which is below any
    // cosine and so cannot be mistaken for a real cone.
    const float cosHalf = l.Type == engine::LightType::Spot
                              ? std::cos(glm::radians(std::clamp(l.SpotAngleDegrees, 1.0f, 179.0f) * 0.5f))
                              : -2.0f;
    s.Direction = Vec4(dir, cosHalf);
    s.Color = Vec4(Vec3(l.Color) * l.Intensity, 1.0f);
    s.Distance = glm::length(Vec3(world[3]) - camera.GetTransform().Position());
    lights_.push_back(s);
}

// Appends to the opaque and transparent lists without emptying them, so each call needs a Clear
// and Collect before it. The items themselves stay in place, as the shadow pass reads them too.
void DrawList::Cull(const Mat4& viewProjection, const Vec3& eye, RenderStats& stats, const Reach& reach)
{
    const Frustum frustum(viewProjection);
    for (DrawItem& it : items_) {
        if (!frustum.Sees(it.Centre, it.Radius)) {
            ++stats.Culled;
            // Items outside the view keep their default Distance and SortDistance of 0, so those
            // fields mean nothing for them.
            continue;
        }
        const float centreDistance = glm::length(it.Centre - eye);
        it.Distance = std::max(0.0f, centreDistance - it.Radius);
        // Clamping the eye to the box gives the box's nearest point; an eye inside the box gets 0.
        it.SortDistance = glm::length(glm::clamp(eye, it.BoxMin, it.BoxMax) - eye);
        // Terrain chunks have a nearer and a coarser form: each draws in its own band.
        const bool isOutOfBand = it.Distance < it.LodNear || (it.LodFar > 0.0f && it.Distance >= it.LodFar);
        // A draw distance of 200 with a scale of 0.5 drops items beyond 100. With MinAngle 0.002,
        // an item whose centre is 500 away needs a radius of at least 1.
        if (isOutOfBand || (it.DrawDistance > 0.0f && it.Distance > it.DrawDistance * reach.DistanceScale) ||
            (reach.Farthest > 0.0f && it.Distance > reach.Farthest) ||
            (reach.MinAngle > 0.0f && it.Terrain == nullptr && it.Radius < reach.MinAngle * centreDistance)) {
            ++stats.Culled;
            continue;
        }
        (it.IsTransparent ? transparent_ : opaque_).push_back(&it);
    }
    stats.Objects = static_cast<int>(opaque_.size() + transparent_.size());
    // Pointers are compared only to bring equal ones together; their order has no meaning. Owner
    // comes last, so the same part of a mesh used by several renderers ends up side by side.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->Mode != b->Mode)
            return a->Mode < b->Mode;
        if (a->Material != b->Material)
            return a->Material < b->Material;
        if (a->Terrain != b->Terrain)
            return a->Terrain < b->Terrain;
        if (a->Mesh != b->Mesh)
            return a->Mesh < b->Mesh;
        if (a->FirstIndex != b->FirstIndex)
            return a->FirstIndex < b->FirstIndex;
        return a->Owner < b->Owner;
    });
    // Squared distances give the same order as real ones without the square roots.
    std::sort(transparent_.begin(), transparent_.end(), [&](const DrawItem* a, const DrawItem* b) {
        return glm::dot(a->Centre - eye, a->Centre - eye) > glm::dot(b->Centre - eye, b->Centre - eye);
    });
    std::sort(lights_.begin(), lights_.end(), [](const LocalLight& a, const LocalLight& b) { return a.Distance < b.Distance; });
    // Must follow the sort, so that the lights cut off are the furthest.
    if (lights_.size() > MaxSceneLights)
        lights_.resize(MaxSceneLights);
}

} // namespace frontend
