#include "scenes/MinimapView.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelData.h"
#include "game/state/GameManager.h"
#include "scenes/UiKit.h"
#include "scenes/world/RoadNetwork.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

engine::SceneObject& Dot(engine::SceneObject& parent, const std::string& name, engine::Vec2 size, engine::Vec4 color, const std::string& picture)
{
    engine::SceneObject& o = UiKit::Panel(parent, name, UiKit::Centre, {0, 0}, size, color, picture);
    o.GetComponent<engine::Image>()->IsRaycastTarget = false;
    return o;
}

} // namespace

const world::RoadNetwork* MinimapView::Roads() const
{
    const game::GameManager* gm = game::GameManager::Instance();
    return gm && gm->IsCityMode ? CityRoads : TerrainRoads;
}

void MinimapView::OnCreate()
{
    roadLayer_ = &Owner().CreateChild("Roads");
    roadLayer_->AddComponent<engine::RectTransform>().Stretch();
    // The goals over the roads, the bus over everything.
    pickUp_ = &Dot(Owner(), "PickUpMarker", {22, 22}, UiKit::Rgb(0x2f7fd6), "circle");
    drop_ = &Dot(Owner(), "DropMarker", {22, 22}, UiKit::Rgb(0x2fa84f), "circle");
    bus_ = &Dot(Owner(), "BusMarker", {24, 24}, UiKit::Rgb(0xffd54a), "arrow/up");
}

void MinimapView::BuildPieces(const world::RoadNetwork& roads)
{
    for (Piece& p : pieces_)
        GetRuntime().Destroy(*p.Image);
    pieces_.clear();
    const float step = std::max(PieceMetres, 1.0f);
    for (int r = 0; r < static_cast<int>(roads.Roads().size()); ++r) {
        const float length = roads.RoadLength(r);
        const int count = std::max(1, static_cast<int>(std::ceil(length / step)));
        const float each = length / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float s = each * (static_cast<float>(i) + 0.5f);
            Piece piece;
            piece.Centre = roads.PointAt(r, s);
            piece.Direction = roads.DirectionAt(r, s);
            piece.Length = each;
            piece.Width = roads.Roads()[r].Width;
            piece.Image = &Dot(*roadLayer_, "Road", {1, 1}, {0.82f, 0.84f, 0.88f, 0.95f}, "");
            pieces_.push_back(piece);
        }
    }
    builtFor_ = &roads;
}

engine::Vec2 MinimapView::MapPoint(engine::Vec2 world) const
{
    const engine::Vec2 d = world - centre_;
    const engine::Vec2 right(forward_.y, -forward_.x);
    const float scale = RadiusPixels / std::max(RangeMetres, 1.0f);
    return engine::Vec2(glm::dot(d, right), -glm::dot(d, forward_)) * scale;
}

int MinimapView::ShownRoadPieces() const
{
    int n = 0;
    for (const Piece& p : pieces_)
        n += p.Image->IsActiveSelf() ? 1 : 0;
    return n;
}

void MinimapView::PlaceMarker(engine::SceneObject& marker, const engine::SceneObject* goal)
{
    const bool isShown = goal && goal->IsActiveInHierarchy();
    marker.SetActive(isShown);
    if (!isShown)
        return;
    const engine::Vec3 at = goal->GetTransform().Position();
    engine::Vec2 p = MapPoint({at.x, at.z});
    // Beyond the edge the goal waits on the rim, in its direction.
    const float rim = RadiusPixels - 10.0f;
    if (glm::length(p) > rim)
        p = glm::normalize(p) * rim;
    marker.GetComponent<engine::RectTransform>()->AnchoredPosition = p;
}

void MinimapView::OnLateUpdate()
{
    vehicle::VehicleController* bus = vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    game::LevelData* level = game::LevelData::Instance.Get();
    const world::RoadNetwork* roads = Roads();
    const bool isShown = bus && level && roads;
    for (engine::SceneObject* child : {roadLayer_, pickUp_, drop_, bus_})
        child->SetActive(isShown);
    if (!isShown)
        return;
    if (roads != builtFor_)
        BuildPieces(*roads);
    const engine::Transform& t = bus->GetTransform();
    centre_ = {t.Position().x, t.Position().z};
    const engine::Vec2 f(t.Forward().x, t.Forward().z);
    if (glm::length(f) > 1e-3f)
        forward_ = glm::normalize(f);

    const float scale = RadiusPixels / std::max(RangeMetres, 1.0f);
    for (Piece& piece : pieces_) {
        const engine::Vec2 p = MapPoint(piece.Centre);
        const float half = piece.Length * 0.5f * scale;
        const bool inside = glm::length(p) + half < RadiusPixels - 3.0f;
        piece.Image->SetActive(inside);
        if (!inside)
            continue;
        const engine::Vec2 right(forward_.y, -forward_.x);
        const engine::Vec2 onScreen(glm::dot(piece.Direction, right), -glm::dot(piece.Direction, forward_));
        auto* rect = piece.Image->GetComponent<engine::RectTransform>();
        rect->AnchoredPosition = p;
        const float width = std::max(piece.Width * scale, 4.0f);
        rect->SizeDelta = {width, piece.Length * scale + width * 0.5f};
        rect->RotationDegrees = glm::degrees(std::atan2(onScreen.x, -onScreen.y));
    }
    // The pick-up's volume goes once the bus has taken the stop.
    PlaceMarker(*pickUp_, level->Owner().FindChild("PickPoint"));
    PlaceMarker(*drop_, level->DropPoint);
}

} // namespace scenes
