/*
 * Builds the skies, road textures, road materials and ground layers that tell the game's modes
 * apart, all in code from fixed colours and numbers. The constructor fills every member once, and
 * HandTo then copies them into the level manager's fields. Nothing here picks a mode.
 */
#include "scenes/ModeLooks.h"

#include "game/level/LevelManager.h"
#include "scenes/ScenePieces.h"

namespace scenes {

ModeLooks::ModeLooks()
{
    MakeSkies();
    MakeRoads();
    MakeGroundLayers();
}

// Assigning a different object to a member here later doesn't reach the manager until this runs
// again.
void ModeLooks::HandTo(game::LevelManager& manager) const
{
    manager.GreenLayers = GreenLayers;
    manager.SnowLayers = SnowLayers;
    manager.RoadMat = RoadMat;
    manager.RoadSidesMat = RoadSidesMat;
    manager.SimpleRoad = SimpleRoad;
    manager.SnowRoad = SnowRoad;
    manager.SimpleRoadSide = SimpleRoadSide;
    manager.SnowRoadSide = SnowRoadSide;
    manager.SnowSky = SnowSky;
    manager.GreenSky = GreenSky;
    manager.CitySky = CitySky;
}

// A property left unset keeps what Sky::Make gave it: Green sets no sun or ground colour, and City
// no ground colour. Snow's fog, at 0.0045, is about twice as dense as Green's 0.0022.
void ModeLooks::MakeSkies()
{
    GreenSky = engine::Sky::Make("GreenSky");
    GreenSky->TopColor = {0.26f, 0.52f, 0.9f, 1};
    GreenSky->HorizonColor = {0.72f, 0.84f, 0.96f, 1};
    GreenSky->FogColor = {0.72f, 0.82f, 0.92f, 1};
    GreenSky->FogDensity = 0.0022f;
    SnowSky = engine::Sky::Make("SnowSky");
    SnowSky->TopColor = {0.62f, 0.68f, 0.76f, 1};
    SnowSky->HorizonColor = {0.88f, 0.9f, 0.93f, 1};
    SnowSky->GroundColor = {0.85f, 0.87f, 0.9f, 1};
    SnowSky->SunColor = {0.9f, 0.92f, 1.0f, 1};
    SnowSky->SunIntensity = 0.75f;
    SnowSky->FogColor = {0.86f, 0.88f, 0.92f, 1};
    SnowSky->FogDensity = 0.0045f;
    CitySky = engine::Sky::Make("CitySky");
    CitySky->TopColor = {0.2f, 0.26f, 0.5f, 1};
    CitySky->HorizonColor = {0.95f, 0.62f, 0.42f, 1};
    CitySky->SunDirection = {-0.7f, -0.35f, 0.3f};
    CitySky->SunColor = {1.0f, 0.78f, 0.58f, 1};
    CitySky->SunIntensity = 0.85f;
    CitySky->FogColor = {0.78f, 0.62f, 0.56f, 1};
    CitySky->FogDensity = 0.003f;
}

void ModeLooks::MakeRoads()
{
    SimpleRoad = engine::Texture::Make("SimpleRoad", engine::TextureKind::Asphalt, {0.27f, 0.27f, 0.29f, 1}, {0.36f, 0.36f, 0.37f, 1}, 1.0f);
    SnowRoad = engine::Texture::Make("SnowRoad", engine::TextureKind::Asphalt, {0.5f, 0.52f, 0.56f, 1}, {0.82f, 0.84f, 0.88f, 1}, 1.0f);
    SimpleRoadSide = engine::Texture::Make("SimpleRoadSide", engine::TextureKind::Dirt, {0.45f, 0.38f, 0.28f, 1}, {0.35f, 0.5f, 0.25f, 1}, 2.0f);
    SnowRoadSide = engine::Texture::Make("SnowRoadSide", engine::TextureKind::Snow, {0.92f, 0.94f, 0.97f, 1}, {0.78f, 0.82f, 0.88f, 1}, 2.0f);
    // The textures have to be made before this point, because Paint receives the pointer as it
    // stands at the call. Moved above them, these two lines would pass null.
    RoadMat = ScenePieces::Paint("RoadMat", {1, 1, 1, 1}, SimpleRoad);
    RoadSidesMat = ScenePieces::Paint("RoadSidesMat", {1, 1, 1, 1}, SimpleRoadSide);
}

void ModeLooks::MakeGroundLayers()
{
    GreenLayers = {
        {"Grass", engine::Texture::Make("Grass", engine::TextureKind::Grass, {0.3f, 0.55f, 0.2f, 1}, {0.22f, 0.42f, 0.15f, 1}, 4.0f), {1, 1, 1, 1}},
        {"Dirt", engine::Texture::Make("Dirt", engine::TextureKind::Dirt, {0.48f, 0.38f, 0.26f, 1}, {0.38f, 0.3f, 0.2f, 1}, 3.0f), {1, 1, 1, 1}},
        {"Rock", engine::Texture::Make("Rock", engine::TextureKind::Dirt, {0.5f, 0.5f, 0.48f, 1}, {0.4f, 0.4f, 0.38f, 1}, 2.0f), {1, 1, 1, 1}},
    };
    // Both lists hold three layers with rock last, so index 2 is rock in either. The layer is
    // called "Rock" in both, while its texture here is named "SnowRock", distinct from Green's.
    SnowLayers = {
        {"Snow", engine::Texture::Make("Snow", engine::TextureKind::Snow, {0.94f, 0.95f, 0.98f, 1}, {0.82f, 0.86f, 0.92f, 1}, 4.0f), {1, 1, 1, 1}},
        {"Ice", engine::Texture::Make("Ice", engine::TextureKind::Snow, {0.78f, 0.86f, 0.94f, 1}, {0.7f, 0.78f, 0.88f, 1}, 3.0f), {1, 1, 1, 1}},
        {"Rock", engine::Texture::Make("SnowRock", engine::TextureKind::Dirt, {0.55f, 0.55f, 0.58f, 1}, {0.45f, 0.45f, 0.5f, 1}, 2.0f), {1, 1, 1, 1}},
    };
}

} // namespace scenes
