#include "vehicle/ChaseCamera.h"

#include "engine/Runtime.h"
#include "engine/physics/PhysicsBody.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

// A bus that moves further than this in one frame was placed, not driven.
constexpr float JumpMetres = 25.0f;

engine::Vec3 Ahead(float heading) { return {std::sin(heading), 0.0f, std::cos(heading)}; }

// The shortest turn from `from` to `to`, in radians.
float TurnBetween(float from, float to) { return std::remainder(to - from, 2.0f * glm::pi<float>()); }

// How much of the line from `from` to `to` a camera can use with scenery in
// the way, as a share of its length.
float ClearShare(const engine::PhysicsWorld& physics, engine::Vec3 from, engine::Vec3 to, float margin)
{
    const float length = glm::distance(from, to);
    if (length < 1e-4f)
        return 1.0f;
    return glm::distance(from, ClearOfScenery(physics, from, to, margin)) / length;
}

} // namespace

float ChaseCamera::Blend(float sharpness, float dt) { return 1.0f - std::exp(-std::max(sharpness, 0.0f) * std::max(dt, 0.0f)); }

void ChaseCamera::OnLateUpdate()
{
    engine::Runtime& rt = GetRuntime();
    VehicleSettings& settings = VehicleSettings::Get(rt);
    VehicleController* bus = settings.ActivePlayerVehicle.Get();
    if (!bus) {
        hasTarget_ = false;
        return;
    }
    const engine::Transform& target = bus->GetTransform();
    const engine::Vec3 busAt = target.Position();
    // The heading ignores the bus's pitch and roll, so a bump does not nod the view.
    engine::Vec3 forward = target.Forward();
    forward.y = 0.0f;
    const float busHeading = glm::dot(forward, forward) > 1e-6f ? std::atan2(forward.x, forward.z) : heading_;
    float busTurnRate = 0.0f;
    if (const auto* body = bus->Owner().GetComponent<engine::PhysicsBody>())
        busTurnRate = body->GetAngularVelocity().y;
    const float wantedZoom = std::clamp(settings.ChaseZoom, 0.0f, 1.0f);

    const float dt = static_cast<float>(rt.Clock().DeltaTime());
    const bool isSnapping = !hasTarget_ || glm::distance(busAt, followed_) > JumpMetres;
    if (isSnapping) {
        hasTarget_ = true;
        heading_ = busHeading;
        turnRate_ = busTurnRate;
        followed_ = busAt;
        zoom_ = wantedZoom;
        reach_ = 1.0f;
    } else {
        heading_ += TurnBetween(heading_, busHeading) * Blend(HeadingSharpness, dt);
        turnRate_ += (busTurnRate - turnRate_) * Blend(HeadingSharpness, dt);
        followed_ = glm::mix(followed_, busAt, Blend(FollowSharpness, dt));
        zoom_ += (wantedZoom - zoom_) * Blend(ZoomSharpness, dt);
    }

    const float distance = NearDistance + (FarDistance - NearDistance) * zoom_;
    const float height = NearHeight + (FarHeight - NearHeight) * zoom_;
    const float lookHeight = NearLookHeight + (FarLookHeight - NearLookHeight) * zoom_;
    wanted_ = followed_ - Ahead(heading_) * distance + engine::Vec3(0.0f, height, 0.0f);

    // Look down the road the bus is about to take: ahead along its heading,
    // turned into the bend it is driving.
    const float lead = std::clamp(turnRate_ * TurnLeadSeconds, -glm::radians(MaxTurnLeadDegrees), glm::radians(MaxTurnLeadDegrees));
    const engine::Vec3 lookWanted = followed_ + Ahead(busHeading + lead) * LookAhead + engine::Vec3(0.0f, lookHeight, 0.0f);
    look_ = isSnapping ? lookWanted : glm::mix(look_, lookWanted, Blend(LookSharpness, dt));

    // A wall or a hillside between the bus and the camera pulls the camera
    // in front of it at once (round a city corner, the trailing camera would
    // otherwise swing into the buildings); it eases back out once clear. The
    // sight line is checked at its middle and at either side, so scenery
    // beside the camera does not cut into the edge of the picture.
    const engine::PhysicsWorld& physics = rt.Physics();
    const engine::Vec3 pivot = busAt + engine::Vec3(0.0f, PivotHeight, 0.0f);
    engine::Vec3 side = glm::cross(wanted_ - pivot, engine::Vec3(0.0f, 1.0f, 0.0f));
    side = glm::dot(side, side) > 1e-6f ? glm::normalize(side) * SightWidth : engine::Vec3(0.0f);
    float clear = ClearShare(physics, pivot, wanted_, WallMargin);
    clear = std::min(clear, ClearShare(physics, pivot + side, wanted_ + side, WallMargin));
    clear = std::min(clear, ClearShare(physics, pivot - side, wanted_ - side, WallMargin));
    reach_ = clear < reach_ ? clear : reach_ + (clear - reach_) * Blend(ReleaseSharpness, dt);

    engine::Transform& self = GetTransform();
    self.SetPosition(pivot + (wanted_ - pivot) * reach_);
    self.LookAt(look_);
}

} // namespace vehicle
