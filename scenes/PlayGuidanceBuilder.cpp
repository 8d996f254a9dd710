#include "scenes/PlayGuidanceBuilder.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/MinimapView.h"
#include "scenes/RoadRecovery.h"
#include "scenes/StopHints.h"
#include "scenes/UiKit.h"
#include "scenes/world/GameContent.h"

namespace scenes {

PlayGuidanceBuilder::Result PlayGuidanceBuilder::Build(engine::Runtime& rt, const world::GameContent& content)
{
    Result result;
    auto& recovery = rt.CreateObject("RoadRecovery").AddComponent<RoadRecovery>();
    recovery.TerrainRoads = &content.Terrain.Roads();
    recovery.CityRoads = &content.City.Roads();
    if (engine::SceneObject* play = rt.FindByPath("PlayCanvas/PlayPanel")) {
        // Under the horn in the left column, in reach of the left thumb.
        auto& button = UiKit::MakeButton(*play, "BackToRoadButton", "icon/road", "TO ROAD", UiKit::TopLeft, {24, 246}, {80, 80},
                                         UiKit::Rgb(0x2d3b4e, 0.92f));
        button.AddOnClick([r = &recovery] { r->Recover(); });
        button.Owner().SetActive(false);
        recovery.Button = &button.Owner();
        // The map beside the pause button, clear of the thumbs' controls.
        engine::SceneObject& map = UiKit::Panel(*play, "Minimap", UiKit::TopLeft, {120, 20}, {210, 210}, UiKit::Rgb(0x1b2430, 0.72f), "circle");
        map.GetComponent<engine::Image>()->IsRaycastTarget = false;
        auto& view = map.AddComponent<MinimapView>();
        view.TerrainRoads = &content.Terrain.Roads();
        view.CityRoads = &content.City.Roads();
        view.RadiusPixels = 100.0f;
        result.Minimap = &view;
        // What the bus waits for at a stop, over the speed, clear of the
        // door button and the hand that points at it.
        engine::SceneObject& hintPanel = UiKit::Panel(*play, "StopHint", UiKit::Bottom, {0, -166}, {300, 44}, UiKit::Rgb(0x1b2430, 0.82f));
        hintPanel.GetComponent<engine::Image>()->IsRaycastTarget = false;
        auto& hints = hintPanel.Parent()->AddComponent<StopHints>();
        hints.Label = &UiKit::Label(hintPanel, "Text", "", UiKit::Centre, {0, 0}, {290, 40}, 18.0f, {1, 1, 1, 1}, true);
        hints.Panel = &hintPanel;
        hints.Ring = play->FindChild("ParkingImage");
        hints.DoorButton = play->FindChild("OpenDoorButton");
        hintPanel.SetActive(false);
    }
    result.Recovery = &recovery;
    return result;
}

} // namespace scenes
