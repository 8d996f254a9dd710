#include "scenes/PlayGuidanceBuilder.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/MinimapView.h"
#include "scenes/RoadRecovery.h"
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
    }
    result.Recovery = &recovery;
    return result;
}

} // namespace scenes
