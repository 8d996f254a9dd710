#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"
#include "engine/WeakRef.h"

#include <cstdint>
#include <optional>

namespace engine {
class SceneObject;
}
namespace game {
class LevelData;
}
namespace vehicle {
class VehicleController;
}
namespace world {
class RoadNetwork;
}

namespace scenes {

// The way back for a bus that is stuck off the road: remembers where the
// player's bus last stood on a road and, on demand, puts it there again,
// facing along the road and at rest. The level clock is not touched, so a
// recovery costs the time it took to get stuck. The button is shown only
// while the bus is free to drive: never inside a stop's volume or while
// passengers board.
class RoadRecovery : public engine::Behaviour {
public:
    // The roads of the terrain (Green and Snow) and of the city.
    const world::RoadNetwork* TerrainRoads = nullptr;
    const world::RoadNetwork* CityRoads = nullptr;
    engine::SceneObject* Button = nullptr;
    // The bus's centre must be this far inside the road's edge to count as on it.
    float EdgeMargin = 0.5f;
    // A bus at most this far from the road it last stood on goes back to
    // the road beside where it is now.
    float BesideMetres = 25.0f;

    // Where the bus would be put back, if a place is known.
    bool HasPlace() const { return place_.has_value(); }
    engine::Vec3 PlacePosition() const { return place_ ? place_->Position : engine::Vec3(0.0f); }
    // Puts the bus back; false when there is no bus, no place, or the bus is
    // parked at a stop.
    bool Recover();
    bool IsBusFree() const;

    void OnUpdate() override;

private:
    static bool IsInside(const engine::SceneObject* volume, const engine::Vec3& point);
    struct Place {
        engine::Vec3 Position{0.0f};
        engine::Vec2 Direction{0.0f, 1.0f};   // along the road, the way the bus faced
        int Road = -1;
        float Lane = 0.0f;                    // m right of the centreline
        float Ride = 0.0f;                    // the bus's height over the road
    };
    // Where on the road it last stood the bus goes back to: level with
    // where it is now if that is close (so a bus that ran along beside the
    // road for a while is not sent back to where it left it), else the
    // place itself.
    Place Target(const vehicle::VehicleController& bus) const;
    const world::RoadNetwork* Roads() const;
    vehicle::VehicleController* Bus() const;
    void Sample(vehicle::VehicleController& bus);

    std::optional<Place> place_;
    // Game time of the last look at the roads: a look a tenth of a second
    // is close enough, and the roads are searched whole each time.
    int64_t lastSampleTicks_ = -1;
    engine::WeakRef<vehicle::VehicleController> sampledBus_;
    engine::WeakRef<game::LevelData> sampledLevel_;
};

} // namespace scenes
