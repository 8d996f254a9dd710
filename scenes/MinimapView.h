#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

#include <cstdint>
#include <vector>

namespace engine {
class RectTransform;
class SceneObject;
}
namespace game {
class LevelData;
}
namespace world {
class RoadNetwork;
}

namespace scenes {

// The round map in a corner of the play screen. It turns with the bus, which
// sits in its middle pointing up, and shows the roads around it, the pick-up
// while the passengers wait and the drop point once it is revealed. A goal
// beyond the map's edge is pinned to the rim in its direction. The pieces are
// plain interface images under this object, laid out anew each frame.
class MinimapView : public engine::Behaviour {
public:
    const world::RoadNetwork* TerrainRoads = nullptr;
    const world::RoadNetwork* CityRoads = nullptr;
    float RadiusPixels = 100.0f;   // of the round map, in canvas units
    float RangeMetres = 160.0f;    // of the world, from the bus to the rim
    float PieceMetres = 12.0f;     // road pieces are at most this long

    engine::SceneObject* PickUpMarker() const { return pickUp_; }
    engine::SceneObject* DropMarker() const { return drop_; }
    engine::SceneObject* BusMarker() const { return bus_; }
    // Where a point of the world is drawn, from the map's middle (canvas
    // units, Y down), for the bus's place and heading.
    engine::Vec2 MapPoint(engine::Vec2 world) const;
    int ShownRoadPieces() const;

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Piece {
        engine::Vec2 Centre{0.0f};
        engine::Vec2 Direction{0.0f, 1.0f};
        float Length = 0.0f;
        float Width = 0.0f;
        engine::SceneObject* Image = nullptr;
        engine::RectTransform* Rect = nullptr;
        uint64_t ShownAt = 0;   // the layout that last showed it
        int Turn = 0;           // its direction's entry in turns_
    };
    const world::RoadNetwork* Roads() const;
    void BuildPieces(const world::RoadNetwork& roads);
    void PlaceMarker(engine::SceneObject& marker, const engine::SceneObject* goal);
    void PlaceMarkers(const game::LevelData& level);

    // The grid cells near a point, in rows: those a square of that half size
    // around it touches, less the ones wholly farther than that from it
    // (the corners of the square), whose pieces could not be shown.
    void CellsNear(engine::Vec2 at, float reach, std::vector<int>& out) const;

    const world::RoadNetwork* builtFor_ = nullptr;
    std::vector<Piece> pieces_;
    // The pieces by grid cell of their centres (cells of kCellMetres), and
    // the pieces shown last frame: a frame touches only pieces near the bus.
    engine::Vec2 gridOrigin_{0.0f};
    float gridCell_ = 1.0f;
    int gridColumns_ = 0;
    int gridRows_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<int> shown_;
    uint64_t layout_ = 0;   // counts the frames laid out
    std::vector<int> nearCells_;
    std::vector<int> next_;
    // The pieces' directions, each bit pattern once, and its turn on the
    // map as of the layout that last worked it out: a city's pieces run
    // along a few directions, and the turn is the same function of the same
    // direction and heading for each of them.
    struct Turn {
        engine::Vec2 Direction{0.0f};
        float Degrees = 0.0f;
        uint64_t TurnedAt = 0;   // the layout that worked Degrees out
    };
    std::vector<Turn> turns_;
    // What the last layout of the pieces was made from. The pieces are this
    // view's own, and a layout is a function of these alone (the turns too),
    // so a frame that finds them bit for bit the same (no physics step since,
    // or the bus at rest) would set every piece as it stands: it is left out.
    struct LayoutInputs {
        engine::Vec2 Centre{0.0f};
        engine::Vec2 Forward{0.0f};
        float Radius = 0.0f;
        float Range = 0.0f;
        const world::RoadNetwork* Roads = nullptr;
    };
    bool hasLaidOut_ = false;
    LayoutInputs laidOut_;
    engine::SceneObject* roadLayer_ = nullptr;
    engine::SceneObject* pickUp_ = nullptr;
    engine::SceneObject* drop_ = nullptr;
    engine::SceneObject* bus_ = nullptr;
    engine::Vec2 centre_{0.0f};
    engine::Vec2 forward_{0.0f, 1.0f};
};

} // namespace scenes
