// The ground's and the dressing's collision meshes (triangles and tree) are
// built once by the content cache and shared by every load of the play
// scene: a replay or the next level builds no tree again, and the bus still
// stands on the ground.
#include "PlayFixture.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/ContentCache.h"

#include <string>

namespace {

const engine::CollisionMesh* MeshAt(engine::Runtime& rt, const std::string& path)
{
    engine::SceneObject* o = rt.FindByPath(path);
    auto* collider = o ? o->GetComponent<engine::MeshCollider>() : nullptr;
    return collider ? collider->Mesh().get() : nullptr;
}

} // namespace

class SharedCollisionTest : public PlayFixture {
protected:
    // What is under the bus is the shared mesh's collider, just below it.
    void ExpectBusOnGround(const std::string& groundPath)
    {
        engine::RaycastHit hit;
        const engine::Vec3 at = Bus()->GetTransform().Position();
        ASSERT_TRUE(rt_->Physics().RaycastScenery(at + engine::Vec3(0, 3, 0), engine::Vec3(0, -1, 0), 10.0f, hit));
        ASSERT_NE(hit.HitCollider, nullptr);
        EXPECT_EQ(&hit.HitCollider->Owner(), Find(groundPath));
        EXPECT_LT(at.y - hit.Point.y, 1.5f) << "the bus is not standing on the ground";
    }
};

TEST_F(SharedCollisionTest, EveryLoadSharesTheCachesMeshes)
{
    const scenes::ContentCache& cache = scenes::ContentCache::Get(*rt_);
    Start(app::PlayMode::Green, 1);
    const engine::CollisionMesh* terrain = cache.TerrainCollision().get();
    const engine::CollisionMesh* trees = cache.GreenDressing().Collision.get();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(MeshAt(*rt_, "TerrainEnvironment/GroundCollision"), terrain);
    EXPECT_EQ(MeshAt(*rt_, "GreenEnv/DressingCollision"), trees);
    // The cache holds the ground's triangles once: in the collision mesh.
    EXPECT_EQ(cache.TerrainMeshes().Collision.TriangleCount(), 0u);
    EXPECT_GT(terrain->TriangleCount(), 1000u);
    // The city is not shown in a Green level: its tree waits for a city level.
    ASSERT_NE(cache.CityCollision(), nullptr);
    EXPECT_FALSE(cache.CityCollision()->IsTreeBuilt());
    AdvanceGame(2.0);
    ExpectBusOnGround("TerrainEnvironment/GroundCollision");

    // The next level and another mode's start reuse what was built.
    Start(app::PlayMode::Green, 2);
    EXPECT_EQ(MeshAt(*rt_, "TerrainEnvironment/GroundCollision"), terrain);
    EXPECT_EQ(MeshAt(*rt_, "GreenEnv/DressingCollision"), trees);
    AdvanceGame(2.0);
    ExpectBusOnGround("TerrainEnvironment/GroundCollision");

    Start(app::PlayMode::City, 1);
    const engine::CollisionMesh* city = cache.CityCollision().get();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(MeshAt(*rt_, "CityEnvironment/GroundCollision"), city);
    EXPECT_TRUE(city->IsTreeBuilt());
    EXPECT_EQ(MeshAt(*rt_, "CityEnvironment/DressingCollision"), cache.CityFurniture().Collision.get());
    EXPECT_EQ(MeshAt(*rt_, "TerrainEnvironment/GroundCollision"), terrain);
    AdvanceGame(2.0);
    ExpectBusOnGround("CityEnvironment/GroundCollision");
}
