#include "scenes/RoadRecovery.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "game/level/LevelData.h"
#include "game/state/GameManager.h"
#include "scenes/world/RoadNetwork.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {
// Put back a hand's breadth over the road, so the wheels settle onto it
// rather than start inside it.
constexpr float kSettleHeight = 0.15f;
// A bus leaning more than this is rolling over, not standing on the road.
constexpr float kUprightCos = 0.9f;
} // namespace

const world::RoadNetwork* RoadRecovery::Roads() const
{
    const game::GameManager* gm = game::GameManager::Instance();
    return gm && gm->IsCityMode ? CityRoads : TerrainRoads;
}

vehicle::VehicleController* RoadRecovery::Bus() const
{
    return vehicle::VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
}

bool RoadRecovery::IsBusFree() const
{
    vehicle::VehicleController* bus = Bus();
    const auto* body = bus ? bus->Owner().GetComponent<engine::PhysicsBody>() : nullptr;
    // Boarding holds the bus still as a kinematic body.
    if (!body || body->IsKinematic())
        return false;
    // Inside a stop's volume the bus is parking there: the stop indicator
    // shows, and may stay up after a bus drove through, so the volumes decide.
    const game::LevelData* level = game::LevelData::Instance.Get();
    if (!level)
        return true;
    const engine::Vec3 at = bus->GetTransform().Position();
    for (engine::SceneObject* stop : {level->Owner().FindChild("PickPoint"), level->DropPoint})
        if (IsInside(stop, at))
            return false;
    return true;
}

bool RoadRecovery::IsInside(const engine::SceneObject* volume, const engine::Vec3& point)
{
    const auto* box = volume && volume->IsActiveInHierarchy() ? volume->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box)
        return false;
    const engine::Transform& t = volume->GetTransform();
    const engine::Vec3 local = glm::inverse(t.Rotation()) * (point - t.Position()) - box->Center;
    const engine::Vec3 half = box->Size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && std::abs(local.y) <= half.y + 2.0f;
}

void RoadRecovery::Sample(vehicle::VehicleController& bus)
{
    const world::RoadNetwork* roads = Roads();
    if (!roads)
        return;
    const engine::Transform& t = bus.GetTransform();
    if (t.Up().y < kUprightCos)
        return;
    const engine::Vec3 at = t.Position();
    const engine::Vec2 ground(at.x, at.z);
    const world::RoadHit hit = roads->Nearest(ground);
    float surface = 0.0f;
    if (!hit.IsOnRoad(EdgeMargin) || !roads->SurfaceHeight(ground, surface))
        return;
    // Back in the lane the bus drove in: its side of the centreline, half
    // way to the edge at most.
    const engine::Vec2 right(hit.Direction.y, -hit.Direction.x);
    const float side = glm::dot(ground - hit.Point, right);
    const float lane = std::clamp(side, -hit.HalfWidth * 0.5f, hit.HalfWidth * 0.5f);
    const engine::Vec2 point = hit.Point + right * lane;
    float pointSurface = surface;
    roads->SurfaceHeight(point, pointSurface);
    // The bus's own ride height over the road, as it stood there.
    const float ride = std::max(at.y - surface, 0.0f);
    const engine::Vec2 facing(t.Forward().x, t.Forward().z);
    const engine::Vec2 along = glm::dot(facing, hit.Direction) >= 0.0f ? hit.Direction : -hit.Direction;
    place_ = Place{engine::Vec3(point.x, pointSurface + ride + kSettleHeight, point.y), along, hit.Road, lane, ride};
}

RoadRecovery::Place RoadRecovery::Target(const vehicle::VehicleController& bus) const
{
    const world::RoadNetwork* roads = Roads();
    if (!roads || place_->Road < 0)
        return *place_;
    const engine::Vec3 at = bus.GetTransform().Position();
    const world::RoadHit hit = roads->Project(place_->Road, engine::Vec2(at.x, at.z));
    if (!hit.IsValid() || hit.Distance > BesideMetres)
        return *place_;
    // The same lane, facing along the road the way the bus last drove.
    const engine::Vec2 along = glm::dot(place_->Direction, hit.Direction) >= 0.0f ? hit.Direction : -hit.Direction;
    const engine::Vec2 right(hit.Direction.y, -hit.Direction.x);
    const float lane = std::clamp(place_->Lane, -hit.HalfWidth * 0.5f, hit.HalfWidth * 0.5f);
    const engine::Vec2 point = hit.Point + right * lane;
    float surface = 0.0f;
    if (!roads->SurfaceHeight(point, surface))
        return *place_;
    Place beside = *place_;
    beside.Position = engine::Vec3(point.x, surface + place_->Ride + kSettleHeight, point.y);
    beside.Direction = along;
    beside.Lane = lane;
    return beside;
}

bool RoadRecovery::Recover()
{
    vehicle::VehicleController* bus = Bus();
    if (!bus || !place_ || !IsBusFree())
        return false;
    auto* body = bus->Owner().GetComponent<engine::PhysicsBody>();
    const Place target = Target(*bus);
    engine::Transform& t = bus->GetTransform();
    // Moving the object teleports its body; then it is brought to rest.
    t.SetPosition(target.Position);
    t.SetRotation(engine::HeadingDegrees(glm::degrees(std::atan2(target.Direction.x, target.Direction.y))));
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
    return true;
}

void RoadRecovery::OnUpdate()
{
    vehicle::VehicleController* bus = Bus();
    game::LevelData* level = game::LevelData::Instance.Get();
    // A new level or another bus forgets the old place: it belongs elsewhere.
    if (bus != sampledBus_.Get() || level != sampledLevel_.Get()) {
        place_.reset();
        lastSampleTicks_ = -1;
        sampledBus_ = engine::WeakRef<vehicle::VehicleController>::From(bus);
        sampledLevel_ = engine::WeakRef<game::LevelData>::From(level);
    }
    const bool isFree = IsBusFree();
    constexpr int64_t SampleEveryTicks = engine::GameClock::TicksPerSecond / 10;
    const int64_t now = GetRuntime().Clock().GameTicks();
    if (bus && isFree && (lastSampleTicks_ < 0 || now - lastSampleTicks_ >= SampleEveryTicks)) {
        lastSampleTicks_ = now;
        Sample(*bus);
    }
    if (Button)
        Button->SetActive(isFree && place_.has_value());
}

} // namespace scenes
