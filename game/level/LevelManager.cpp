/*
 * Sets up the play scene once, on creation, from the choices GameManager holds. SetLevel turns the
 * chosen bus and level into array slots, then dresses the scenery for the active mode, shows the
 * level and reveals the bus. PlaceBus must come before ShowBus, so that the bus already stands on
 * the start marker when it becomes active. In city mode a delayed call also points the guide arrow
 * at the level's passengers.
 */
#include "game/level/LevelManager.h"

#include "engine/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "game/level/ArrowFollow.h"
#include "game/level/LevelData.h"
#include "game/state/GameManager.h"

#include <string>

namespace game {

void LevelManager::OnCreate()
{
    Instance = engine::WeakRef<LevelManager>::From(this);
    SetLevel();
}

void LevelManager::SetLevel()
{
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        GetRuntime().Log().Write("no game manager: the play scene cannot be set up");
        return;
    }
    // The menu always sets a bus and a level; a stray value must still not
    // reach outside the arrays, so it falls back to the first one.
    int busId = gm->SelectedBus ? gm->SelectedBus->Id : 1;
    // Ids count from 1 and the array from 0: bus 4 lands in slot 3, while an Id of 0 or 5 is
    // logged and becomes bus 1 in slot 0. No selection at all also means bus 1, without a log
    // line.
    if (busId < 1 || busId > BusCount) {
        GetRuntime().Log().Write("selected bus " + std::to_string(busId) + " is not in the catalogue; using bus 1");
        busId = 1;
    }
    SelectedBus = busId - 1;

    auto levelObject = [&](std::array<engine::SceneObject*, LevelsPerMode>& levels, const std::shared_ptr<LevelItem>& item) -> engine::SceneObject* {
        int id = item ? item->Id : 1;
        if (id < 1 || id > LevelsPerMode) {
            GetRuntime().Log().Write("selected level " + std::to_string(id) + " is not in the catalogue; using level 1");
            id = 1;
        }
        // Kept as the 1-based Id, unlike SelectedBus, which is an index. SetArrowData subtracts 1
        // again, and PlayUI compares it with 1 to decide on the hand hints.
        SelectedLevel = id;
        return levels[static_cast<size_t>(id - 1)];
    };

    if (gm->IsGreenMode) {
        SetEnvironment(0);
        engine::SceneObject* level = levelObject(GreenLevels, gm->SelectedGreenLevel);
        PlaceBus(level);
        ShowBus();
    } else if (gm->IsSnowMode) {
        SetEnvironment(1);
        engine::SceneObject* level = levelObject(SnowLevels, gm->SelectedSnowLevel);
        PlaceBus(level);
        ShowBus();
    } else if (gm->IsCityMode) {
        SetEnvironment(2);
        engine::SceneObject* level = levelObject(CityLevels, gm->SelectedCityLevel);
        PlaceBus(level);
        Invoke("SetArrowData", 3.0, [this] { SetArrowData(); });
        ShowBus();
    } else if (Buses[static_cast<size_t>(SelectedBus)]) {
        // With no mode set the bus appears wherever the scene put it, and no level is shown or
        // recorded.
        Buses[static_cast<size_t>(SelectedBus)]->SetActive(true);
    }
}

void LevelManager::ShowBus()
{
    if (engine::SceneObject* bus = Buses[static_cast<size_t>(SelectedBus)])
        bus->SetActive(true);
}

// Shows the level's content (which creates its settings) and puts the bus,
// still hidden, on the level's start marker.
void LevelManager::PlaceBus(engine::SceneObject* level)
{
    if (level)
        level->SetActive(true);
    engine::SceneObject* bus = Buses[static_cast<size_t>(SelectedBus)];
    if (!bus)
        return;
    // Without settings or a start marker the bus keeps its present place and is still shown
    // afterwards.
    LevelData* data = level ? level->GetComponent<LevelData>() : nullptr;
    if (data && data->LevelStartPosition) {
        bus->GetTransform().SetPosition(data->LevelStartPosition->GetTransform().Position());
        bus->GetTransform().SetRotation(data->LevelStartPosition->GetTransform().Rotation());
    }
}

// Switches on what the mode needs and hides nothing but the snow particles in green mode, so it
// counts on the other scenery being hidden beforehand.
void LevelManager::SetEnvironment(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    engine::RenderSettings& render = engine::RenderSettings::Of(GetRuntime());
    auto show = [](engine::SceneObject* o, bool on) {
        if (o)
            o->SetActive(on);
    };
    auto setTexture = [](const std::shared_ptr<engine::Material>& m, const std::shared_ptr<engine::Texture>& t) {
        if (m)
            m->MainTexture = t;
    };
    if (mode == 0) {
        if (Trn)
            Trn->SetLayers(GreenLayers);
        // Green and snow share the two road materials, so each sets its own textures instead of
        // counting on what the other left there.
        setTexture(RoadMat, SimpleRoad);
        setTexture(RoadSidesMat, SimpleRoadSide);
        render.SetSkyMaterial(GreenSky);
        show(TerrainEnvironment, true);
        show(GreenEnv, true);
        show(SnowParticles, false);
        render.ShadowDistance = 30.0f;
    } else if (mode == 1) {
        if (Trn)
            Trn->SetLayers(SnowLayers);
        setTexture(RoadMat, SnowRoad);
        setTexture(RoadSidesMat, SnowRoadSide);
        render.SetSkyMaterial(SnowSky);
        show(TerrainEnvironment, true);
        show(SnowEnv, true);
        show(SnowParticles, true);
        render.ShadowDistance = 30.0f;
    } else {
        show(CityEnvironment, true);
        render.SetSkyMaterial(CitySky);
        render.ShadowDistance = 50.0f;
    }
}

void LevelManager::SetArrowData()
{
    if (Arrow)
        Arrow->SetActive(true);
    if (SelectedLevel < 1 || SelectedLevel > LevelsPerMode)
        return;
    engine::SceneObject* level = CityLevels[static_cast<size_t>(SelectedLevel - 1)];
    LevelData* data = level ? level->GetComponent<LevelData>() : nullptr;
    if (ArrowFollow* arrow = ArrowFollow::Instance.Get()) {
        // A missing level or missing settings clears the target rather than leaving an old one.
        arrow->ArrowTarget = data ? data->Passengers : nullptr;
        arrow->ArrowLookAtTarget = true;
    }
}

} // namespace game
