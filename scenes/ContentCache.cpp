/*
 * Loads the game's content once and keeps the geometry made from it on an object that outlives
 * scene loads. Get finds or creates that object, and Load builds the terrain and city meshes
 * straight away. Dressings, the city's drawn ground and the bus parts are built when first asked
 * for and then kept in mutable members. Collision trees can be built on background threads, which
 * the destructor joins.
 */
#include "scenes/ContentCache.h"

#include "engine/Runtime.h"
#include "engine/physics/CollisionMesh.h"
#include "scenes/world/ContentLoader.h"
#include "scenes/world/DressingScatter.h"
#include "scenes/world/HeightField.h"
#include "scenes/world/WorldGeometry.h"

#include <algorithm>
#include <system_error>

namespace scenes {

namespace {

// The triangles were appended piece by piece: kept for the whole process,
// they give back what the vectors grew by first.
std::shared_ptr<const engine::CollisionMesh> BuildCollision(world::CollisionMesh&& triangles)
{
    // Gives null rather than an empty mesh, so callers can test the pointer before they place a
    // collider.
    if (triangles.TriangleCount() == 0)
        return nullptr;
    // Moving a vector takes its spare capacity along, so the trimming has to come before the
    // hand-over.
    triangles.Vertices.shrink_to_fit();
    triangles.Indices.shrink_to_fit();
    return engine::CollisionMesh::Build(std::move(triangles.Vertices), std::move(triangles.Indices));
}

// The drawn meshes and the solid boxes come from the same list of instances, so what is seen and
// what stops the bus stand in the same places.
ContentCache::Dressing BuildDressing(const std::vector<world::DressingInstance>& items)
{
    ContentCache::Dressing out;
    // The map orders the kinds; scene objects are numbered in that order.
    for (auto& [kind, mesh] : world::WorldGeometry::BuildDressing(items))
        out.Meshes.push_back(mesh);
    out.Collision = BuildCollision(world::WorldGeometry::BuildDressingCollision(items));
    return out;
}

ContentCache::Dressing BuildTerrainDressing(const world::WorldMap& terrain, const std::optional<world::DressingSettings>& settings)
{
    // A terrain without these settings gets no meshes and a null collision. The caller stores that
    // result too, so it is not worked out again.
    if (!settings)
        return {};
    return BuildDressing(world::DressingScatter::Scatter(terrain, *settings));
}

} // namespace

ContentCache::~ContentCache()
{
    // Destroying a thread that is still joinable ends the program, so each one is waited for, even
    // if its tree is only half built.
    for (std::thread& builder : treeBuilders_)
        builder.join();
}

void ContentCache::BuildTreeAhead(const std::shared_ptr<const engine::CollisionMesh>& mesh) const
{
    if (!mesh || mesh->IsEmpty() || mesh->IsTreeBuilt())
        return;
    try {
        // The lambda holds its own shared_ptr, so the mesh lives until its tree is done even if
        // the other owners let go.
        treeBuilders_.emplace_back([mesh] { mesh->BuildTree(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first collider placed builds it.
    }
}

// Only the call that creates the cache uses dataDir; later calls ignore it. A cache whose load
// failed is kept and returned as well, so the files are not tried again and its error stays
// readable.
ContentCache& ContentCache::Get(engine::Runtime& rt, const std::string& dataDir)
{
    for (engine::SceneObject* root : rt.Roots())
        if (root->Name == "GameContent" && rt.SurvivesLoads(*root))
            if (auto* cache = root->GetComponent<ContentCache>())
                return *cache;
    engine::SceneObject& holder = rt.CreateObject("GameContent");
    rt.KeepAcrossLoads(holder);
    auto& cache = holder.AddComponent<ContentCache>();
    cache.Load(dataDir);
    return cache;
}

void ContentCache::Load(const std::string& dataDir)
{
    world::LoadResult<world::GameContent> loaded = world::ContentLoader::LoadAll(dataDir);
    if (!loaded.IsOk()) {
        error_ = loaded.Error;
        return;
    }
    // error_ starts as "not loaded" and is cleared only at the end of this function, so IsOk()
    // turns true once the content and both sets of meshes are in place.
    content_ = std::move(*loaded.Value);
    terrainMeshes_ = world::WorldGeometry::Build(content_.Terrain);
    cityMeshes_ = world::WorldGeometry::Build(content_.City);
    // One copy of the triangles: the collision meshes take them.
    terrainCollision_ = BuildCollision(std::move(terrainMeshes_.Collision));
    cityCollision_ = BuildCollision(std::move(cityMeshes_.Collision));
    // Whatever the hand-over left behind is dropped, so that both are plainly empty.
    terrainMeshes_.Collision = {};
    cityMeshes_.Collision = {};
    error_.clear();
}

const ContentCache::Dressing& ContentCache::GreenDressing() const
{
    // The optional is filled once and not reset, so the returned reference stays good as long as
    // the cache. Nothing locks the filling, so call this from one thread.
    if (!greenDressing_) {
        greenDressing_ = BuildTerrainDressing(content_.Terrain, content_.Terrain.Data().GreenDressing);
        BuildTreeAhead(greenDressing_->Collision);
    }
    return *greenDressing_;
}

const ContentCache::Dressing& ContentCache::SnowDressing() const
{
    if (!snowDressing_) {
        snowDressing_ = BuildTerrainDressing(content_.Terrain, content_.Terrain.Data().SnowDressing);
        BuildTreeAhead(snowDressing_->Collision);
    }
    return *snowDressing_;
}

const ContentCache::Dressing& ContentCache::CityFurniture() const
{
    if (!cityFurniture_) {
        cityFurniture_ = BuildDressing(world::DressingScatter::ScatterCity(content_.City));
        BuildTreeAhead(cityFurniture_->Collision);
    }
    return *cityFurniture_;
}

const std::shared_ptr<const engine::Mesh>& ContentCache::CityPictureGround() const
{
    // The optional, not the pointer inside it, records that the ground was built.
    if (!cityPictureGround_) {
        // The city is flat but for the canal, and streets and pavements cover
        // most of its ground: the picture takes a coarser grid than the
        // collision, which keeps the full one.
        world::MapData coarse = content_.City.Data();
        // Changes only the local copy of the map data. Halving and adding one turns 257 into 129;
        // 41 would give 21 and is raised to 33.
        coarse.Ground.Resolution = std::max(33, coarse.Ground.Resolution / 2 + 1);
        const world::HeightField field = world::HeightField::Build(coarse, content_.City.Roads());
        cityPictureGround_ = world::WorldGeometry::BuildGround(field);
    }
    return *cityPictureGround_;
}

const BusModel::Parts& ContentCache::BusParts(int index) const
{
    // An index outside the array picks the nearest bus: -1 gives bus 0 and 7 gives bus 3. Each bus
    // is built separately, when it is first asked for.
    const size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(busParts_.size()) - 1));
    if (!busParts_[i])
        busParts_[i] = BusModel::BuildParts(BusModel::LookOf(static_cast<int>(i)));
    return *busParts_[i];
}

} // namespace scenes
