#include "PlayFixture.h"

#include "engine/anim/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "game/level/ArrowFollow.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> LayerNames(const game::LevelManager& manager)
{
    std::vector<std::string> names;
    for (const auto& layer : manager.Trn->Layers)
        names.push_back(layer.Name);
    return names;
}

std::vector<std::string> NamesOf(const std::vector<engine::TerrainLayer>& layers)
{
    std::vector<std::string> names;
    for (const auto& layer : layers)
        names.push_back(layer.Name);
    return names;
}

} // namespace

class LevelSetUpTest : public PlayFixture {
protected:
    game::LevelManager& Manager() const { return *game::LevelManager::Instance.Get(); }
    engine::RenderSettings& Render() const { return engine::RenderSettings::Of(*rt_); }
    game::ArrowFollow* Arrow() const { return game::ArrowFollow::Instance.Get(); }
};

// City level 4 with bus 3: the city and nothing of the landscape, only that
// level's content and that bus, on its start marker; the arrow comes 3 s
// later and points at the waiting passengers.
TEST_F(LevelSetUpTest, CityLevelFourWithBusThree)
{
    Start(app::PlayMode::City, 4, 3);
    game::LevelManager& m = Manager();
    EXPECT_EQ(m.SelectedLevel, 4);
    EXPECT_TRUE(Visible("CityEnvironment"));
    EXPECT_FALSE(Visible("TerrainEnvironment"));
    EXPECT_FALSE(Visible("GreenEnv"));
    EXPECT_FALSE(Visible("SnowEnv"));
    EXPECT_FALSE(Visible("SnowParticles"));
    EXPECT_EQ(Render().SkyMaterial, m.CitySky);
    EXPECT_EQ(Render().ShadowDistance, 50.0f);
    EXPECT_EQ(LayerNames(m), NamesOf(m.GreenLayers)) << "the terrain keeps the layers the scene gave it";
    EXPECT_EQ(m.RoadMat->MainTexture, m.SimpleRoad);
    EXPECT_EQ(m.RoadSidesMat->MainTexture, m.SimpleRoadSide);

    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(Visible("Levels/CityLevel" + std::to_string(i)), i == 4) << "CityLevel" << i;
        EXPECT_FALSE(Visible("Levels/GreenLevel" + std::to_string(i)));
        EXPECT_FALSE(Visible("Levels/SnowLevel" + std::to_string(i)));
    }
    for (int bus = 1; bus <= 4; ++bus)
        EXPECT_EQ(Visible("Bus" + std::to_string(bus)), bus == 3) << "Bus" << bus;
    EXPECT_EQ(&Bus()->Owner(), Find("Bus3"));
    EXPECT_EQ(Level(), m.CityLevels[3]->GetComponent<game::LevelData>());

    // On the marker: the scene has run its first frame, so the suspension
    // may have settled the bus by a few millimetres, no more.
    const engine::Transform& marker = Find("Levels/CityLevel4/LevelStartPosition")->GetTransform();
    const engine::Transform& bus = Find("Bus3")->GetTransform();
    EXPECT_FLOAT_EQ(bus.Position().x, marker.Position().x);
    EXPECT_FLOAT_EQ(bus.Position().z, marker.Position().z);
    EXPECT_NEAR(bus.Position().y, marker.Position().y, 0.01f);
    EXPECT_NEAR(std::abs(glm::dot(bus.Rotation(), marker.Rotation())), 1.0f, 1e-4f);

    AdvanceGame(2.9);
    EXPECT_FALSE(Visible("Arrow"));
    AdvanceGame(0.3);
    ASSERT_TRUE(Visible("Arrow"));
    ASSERT_NE(Arrow(), nullptr);
    EXPECT_EQ(Arrow()->ArrowTarget, Find("Levels/CityLevel4/Passengers"));
    EXPECT_TRUE(Arrow()->ArrowLookAtTarget);
    EXPECT_TRUE(driver_->IsPointingAt("Arrow", "Levels/CityLevel4/Passengers", 3.0f));
}

// The arrow's 3 s are game time: a pause holds it back by as long as it lasts.
TEST_F(LevelSetUpTest, PausingEarlyInACityLevelDelaysTheArrow)
{
    Start(app::PlayMode::City, 1);
    AdvanceGame(1.0);
    Click("PlayCanvas/PlayPanel/PauseButton");
    AdvanceReal(10.0);
    EXPECT_FALSE(Visible("Arrow"));
    Click("PlayCanvas/PausePanel/Card/ResumeButton");
    AdvanceGame(1.9);
    EXPECT_FALSE(Visible("Arrow"));
    AdvanceGame(0.2);
    EXPECT_TRUE(Visible("Arrow"));
}

// Green and then Snow in one process: each dresses the shared landscape for
// itself, and neither ever shows the arrow.
TEST_F(LevelSetUpTest, SnowAfterGreenRedressesTheLandscape)
{
    Start(app::PlayMode::Green, 1);
    {
        game::LevelManager& m = Manager();
        EXPECT_TRUE(Visible("TerrainEnvironment"));
        EXPECT_TRUE(Visible("GreenEnv"));
        EXPECT_FALSE(Visible("SnowParticles"));
        EXPECT_EQ(LayerNames(m), NamesOf(m.GreenLayers));
        EXPECT_EQ(m.RoadMat->MainTexture, m.SimpleRoad);
        EXPECT_EQ(Render().SkyMaterial, m.GreenSky);
        EXPECT_EQ(Render().ShadowDistance, 30.0f);
        AdvanceGame(5.0);
        EXPECT_FALSE(Visible("Arrow"));
    }

    Start(app::PlayMode::Snow, 1);
    {
        game::LevelManager& m = Manager();
        EXPECT_NE(NamesOf(m.SnowLayers), NamesOf(m.GreenLayers));
        EXPECT_EQ(LayerNames(m), NamesOf(m.SnowLayers));
        EXPECT_EQ(m.RoadMat->MainTexture, m.SnowRoad);
        EXPECT_EQ(m.RoadSidesMat->MainTexture, m.SnowRoadSide);
        EXPECT_EQ(Render().SkyMaterial, m.SnowSky);
        EXPECT_EQ(Render().ShadowDistance, 30.0f);
        EXPECT_TRUE(Visible("TerrainEnvironment"));
        EXPECT_TRUE(Visible("SnowEnv"));
        EXPECT_FALSE(Visible("GreenEnv"));
        EXPECT_TRUE(Visible("SnowParticles"));
        EXPECT_FALSE(Visible("CityEnvironment"));
        EXPECT_TRUE(Visible("Levels/SnowLevel1"));
        EXPECT_FALSE(Visible("Levels/GreenLevel1"));
        AdvanceGame(5.0);
        EXPECT_FALSE(Visible("Arrow"));
    }
}

// The Green dressing hides the snowfall whatever state it finds; a mode
// number outside 0 to 2 changes nothing.
TEST_F(LevelSetUpTest, GreenDressingHidesTheSnowfall)
{
    Start(app::PlayMode::Snow, 2);
    game::LevelManager& m = Manager();
    ASSERT_TRUE(Visible("SnowParticles"));
    for (int mode : {3, -1}) {
        m.SetEnvironment(mode);
        EXPECT_TRUE(Visible("SnowParticles"));
        EXPECT_EQ(Render().SkyMaterial, m.SnowSky);
        EXPECT_EQ(m.RoadMat->MainTexture, m.SnowRoad);
    }
    m.SetEnvironment(0);
    EXPECT_FALSE(Visible("SnowParticles"));
    EXPECT_EQ(LayerNames(m), NamesOf(m.GreenLayers));
    EXPECT_EQ(m.RoadMat->MainTexture, m.SimpleRoad);
    EXPECT_EQ(m.RoadSidesMat->MainTexture, m.SimpleRoadSide);
    EXPECT_EQ(Render().SkyMaterial, m.GreenSky);
}

// Snow falls round the player's bus wherever the level puts it, from the
// first frame, and goes on falling round it as it drives away.
TEST_F(LevelSetUpTest, SnowFallsRoundTheBusFromTheFirstFrameAndFollowsIt)
{
    Start(app::PlayMode::Snow, 9);
    const engine::ParticleEmitter* snow = Find("SnowParticles")->GetComponent<engine::ParticleEmitter>();
    ASSERT_NE(snow, nullptr);
    // Flakes in the air round the bus, up to eye level and within 30 m.
    auto expectRoundTheBus = [&](const char* when) {
        const engine::Vec3 bus = Bus()->GetTransform().Position();
        int nearby = 0;
        for (const engine::Particle& p : snow->Particles()) {
            const float across = glm::length(engine::Vec2(p.Position.x - bus.x, p.Position.z - bus.z));
            nearby += across < 30.0f && p.Position.y - bus.y < 8.0f ? 1 : 0;
        }
        EXPECT_GT(nearby, 150) << when << ": " << nearby << " of " << snow->Particles().size();
    };
    ASSERT_GT(glm::length(Bus()->GetTransform().Position()), 100.0f) << "a start away from the map's origin";
    expectRoundTheBus("at the start");

    Click("PlayCanvas/PlayPanel/EngineButton");
    const engine::Vec3 start = Bus()->GetTransform().Position();
    driver_->HoldControls(1.0f, 0.0f, 0.0f);
    AdvanceGame(12.0);
    ASSERT_GT(glm::distance(Bus()->GetTransform().Position(), start), 40.0f);
    expectRoundTheBus("after driving off");
}
