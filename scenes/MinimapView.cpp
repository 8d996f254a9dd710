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
#include <cstring>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace scenes {

namespace {

engine::SceneObject& Dot(engine::SceneObject& parent, const std::string& name, engine::Vec2 size, engine::Vec4 color, const std::string& picture)
{
    engine::SceneObject& o = UiKit::Panel(parent, name, UiKit::Centre, {0, 0}, size, color, picture);
    o.GetComponent<engine::Image>()->IsRaycastTarget = false;
    return o;
}

// Grid cells for looking up road pieces near the bus.
constexpr float kCellMetres = 40.0f;
// Grids of more cells than this grow their cells instead.
constexpr int kMaxCells = 1 << 16;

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
    turns_.clear();
    // Directions told apart by their bits, as the layout compares them.
    std::unordered_map<uint64_t, int> turnOf;
    auto bitsOf = [](engine::Vec2 v) {
        uint64_t bits = 0;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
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
            const auto [known, isNew] = turnOf.try_emplace(bitsOf(piece.Direction), static_cast<int>(turns_.size()));
            if (isNew)
                turns_.push_back(Turn{piece.Direction, 0.0f, 0});
            piece.Turn = known->second;
            piece.Image = &Dot(*roadLayer_, "Road", {1, 1}, {0.82f, 0.84f, 0.88f, 0.95f}, "");
            piece.Rect = piece.Image->GetComponent<engine::RectTransform>();
            // Shown once it is near enough.
            piece.Image->SetActive(false);
            pieces_.push_back(piece);
        }
    }
    builtFor_ = &roads;
    hasLaidOut_ = false;

    shown_.clear();
    cells_.clear();
    gridColumns_ = gridRows_ = 0;
    engine::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Piece& p : pieces_) {
        if (!std::isfinite(p.Centre.x) || !std::isfinite(p.Centre.y))
            continue;
        lo = glm::min(lo, p.Centre);
        hi = glm::max(hi, p.Centre);
    }
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        return;
    float cell = kCellMetres;
    const engine::Vec2 span = hi - lo;
    while ((std::floor(span.x / cell) + 1.0f) * (std::floor(span.y / cell) + 1.0f) > static_cast<float>(kMaxCells))
        cell *= 2.0f;
    gridCell_ = cell;
    gridOrigin_ = lo;
    gridColumns_ = static_cast<int>(std::floor(span.x / cell)) + 1;
    gridRows_ = static_cast<int>(std::floor(span.y / cell)) + 1;
    cells_.assign(static_cast<size_t>(gridColumns_) * static_cast<size_t>(gridRows_), {});
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i) {
        const engine::Vec2 c = pieces_[i].Centre;
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            continue;
        const int cx = std::clamp(static_cast<int>((c.x - lo.x) / cell), 0, gridColumns_ - 1);
        const int cz = std::clamp(static_cast<int>((c.y - lo.y) / cell), 0, gridRows_ - 1);
        cells_[static_cast<size_t>(cz) * static_cast<size_t>(gridColumns_) + static_cast<size_t>(cx)].push_back(i);
    }
}

void MinimapView::CellsNear(engine::Vec2 at, float reach, std::vector<int>& out) const
{
    out.clear();
    if (cells_.empty() || !std::isfinite(at.x) || !std::isfinite(at.y) || !(reach >= 0.0f))
        return;
    // Cell indices as floats first, so a bus far off the map cannot overflow an int.
    auto cellOf = [this](float v, float origin, int count) {
        return static_cast<int>(std::clamp(std::floor((v - origin) / gridCell_), -1.0f, static_cast<float>(count)));
    };
    const int x0 = std::max(cellOf(at.x - reach, gridOrigin_.x, gridColumns_), 0);
    const int x1 = std::min(cellOf(at.x + reach, gridOrigin_.x, gridColumns_), gridColumns_ - 1);
    const int z0 = std::max(cellOf(at.y - reach, gridOrigin_.y, gridRows_), 0);
    const int z1 = std::min(cellOf(at.y + reach, gridOrigin_.y, gridRows_), gridRows_ - 1);
    // Row by row, the cells within reach of the point: a row that far
    // from it along Z leaves that much room along X. Each cell is taken a
    // metre wider on every side, which covers a centre rounded into its
    // cell; the reach has a metre to spare besides.
    const float reachSquared = reach * reach;
    for (int z = z0; z <= z1; ++z) {
        const float lo = gridOrigin_.y + static_cast<float>(z) * gridCell_ - 1.0f;
        const float hi = gridOrigin_.y + static_cast<float>(z + 1) * gridCell_ + 1.0f;
        const float gap = std::max({lo - at.y, at.y - hi, 0.0f});
        if (gap * gap > reachSquared)
            continue;
        // (A reach too long to square keeps all of it.)
        const float left = reachSquared - gap * gap;
        const float room = (left < reachSquared ? std::sqrt(left) : reach) + 1.0f;
        const int first = std::max(cellOf(at.x - room, gridOrigin_.x, gridColumns_), x0);
        const int last = std::min(cellOf(at.x + room, gridOrigin_.x, gridColumns_), x1);
        for (int x = first; x <= last; ++x) {
            const int cell = z * gridColumns_ + x;
            if (!cells_[static_cast<size_t>(cell)].empty())
                out.push_back(cell);
        }
    }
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
    // The two goal markers are shown below, each only while its goal is:
    // showing one here to hide it again there went through the marker's
    // whole activation twice a frame once the pick-up was done.
    for (engine::SceneObject* child : {roadLayer_, bus_})
        child->SetActive(isShown);
    if (!isShown) {
        pickUp_->SetActive(false);
        drop_->SetActive(false);
        return;
    }
    if (roads != builtFor_)
        BuildPieces(*roads);
    const engine::Transform& t = bus->GetTransform();
    centre_ = {t.Position().x, t.Position().z};
    const engine::Vec2 f(t.Forward().x, t.Forward().z);
    if (glm::length(f) > 1e-3f)
        forward_ = glm::normalize(f);

    const LayoutInputs inputs{centre_, forward_, RadiusPixels, RangeMetres, builtFor_};
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (hasLaidOut_ && same(inputs.Centre, laidOut_.Centre) && same(inputs.Forward, laidOut_.Forward) &&
        same(inputs.Radius, laidOut_.Radius) && same(inputs.Range, laidOut_.Range) && inputs.Roads == laidOut_.Roads) {
        PlaceMarkers(*level);
        return;
    }
    hasLaidOut_ = true;
    laidOut_ = inputs;

    const float scale = RadiusPixels / std::max(RangeMetres, 1.0f);
    // A piece is shown when it lies whole inside the rim: its centre is then
    // less than (RadiusPixels - 3) / scale metres from the bus. Only pieces
    // from the grid cells around that reach are tested; the ones shown last
    // frame that are not shown now are hidden.
    CellsNear(centre_, std::max(RadiusPixels - 3.0f, 0.0f) / scale + 1.0f, nearCells_);
    std::vector<int>& nowShown = next_;
    nowShown.clear();
    ++layout_;
    // MapPoint's sums, with its factors worked out once.
    const engine::Vec2 right(forward_.y, -forward_.x);
    const float inside = RadiusPixels - 3.0f;
    for (int cell : nearCells_)
        for (int i : cells_[static_cast<size_t>(cell)]) {
            Piece& piece = pieces_[static_cast<size_t>(i)];
            const engine::Vec2 d = piece.Centre - centre_;
            const engine::Vec2 p = engine::Vec2(glm::dot(d, right), -glm::dot(d, forward_)) * scale;
            const float half = piece.Length * 0.5f * scale;
            if (!(glm::length(p) + half < inside))
                continue;
            nowShown.push_back(i);
            piece.ShownAt = layout_;
            piece.Image->SetActive(true);
            piece.Rect->AnchoredPosition = p;
            const float width = std::max(piece.Width * scale, 4.0f);
            piece.Rect->SizeDelta = {width, piece.Length * scale + width * 0.5f};
            Turn& turn = turns_[static_cast<size_t>(piece.Turn)];
            if (turn.TurnedAt != layout_) {
                const engine::Vec2 onScreen(glm::dot(turn.Direction, right), -glm::dot(turn.Direction, forward_));
                turn.Degrees = glm::degrees(std::atan2(onScreen.x, -onScreen.y));
                turn.TurnedAt = layout_;
            }
            piece.Rect->RotationDegrees = turn.Degrees;
        }
    for (int i : shown_)
        if (pieces_[static_cast<size_t>(i)].ShownAt != layout_)
            pieces_[static_cast<size_t>(i)].Image->SetActive(false);
    std::swap(shown_, next_);
    PlaceMarkers(*level);
}

void MinimapView::PlaceMarkers(const game::LevelData& level)
{
    // The pick-up's volume goes once the bus has taken the stop.
    PlaceMarker(*pickUp_, level.Owner().FindChild("PickPoint"));
    PlaceMarker(*drop_, level.DropPoint);
}

} // namespace scenes
