#pragma once
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

namespace vehicle {

// Follows the player's bus (VehicleSettings' ActivePlayerVehicle) from behind
// and above, high enough that the road and the next stop show over the roof.
// Moves only its own object; the scene puts the render camera on it.
//
// Everything it eases, it eases exponentially by the frame time, so the view
// is the same at 30 and at 120 frames a second:
//   - its heading trails the bus's, so a turn swings the bus a little across
//     the picture before the camera comes round;
//   - the point it follows trails the bus by a fraction of a second, so the
//     bus pulls away a little when it speeds up and closes in on braking;
//   - it looks LookAhead metres down the road, turned into a bend by the
//     bus's rate of turn, so the road it is about to take is in view.
// Scenery between the bus and where the camera wants to be (a wall, a
// hillside, a bridge) pulls it in at once; it eases back out once clear.
//
// Coming back into use, or a bus that jumps (placed at a level's start),
// stands it straight behind the bus with no swoop.
//
// The distance is VehicleSettings' ChaseZoom, 0 the close view and 1 the far
// one (the default); a change eases in.
class ChaseCamera : public engine::Behaviour {
public:
    float NearDistance = 14.0f;   // metres behind the bus's centre at zoom 0
    float FarDistance = 18.0f;    // at zoom 1
    float NearHeight = 6.0f;      // metres above the bus's origin at zoom 0
    float FarHeight = 7.4f;       // at zoom 1
    // The point looked at: LookAhead metres ahead of the bus's centre, on
    // the road in the far view, which puts the bus in the lower middle of the
    // picture, clear of the driving controls, with the road to the next stop
    // over it. The close view looks a little below the road, down more
    // steeply, to keep the bus as high in the picture.
    float LookAhead = 12.0f;
    float NearLookHeight = -2.0f;  // metres above the bus's origin at zoom 0
    float FarLookHeight = 0.0f;    // at zoom 1
    float TurnLeadSeconds = 0.5f; // how far into a turn the look leads, as seconds of the bus's rate of turn
    float MaxTurnLeadDegrees = 25.0f;
    float HeadingSharpness = 3.5f;   // per second; higher follows the bus's heading more tightly
    float FollowSharpness = 9.0f;    // how tightly the followed point keeps up with the bus
    float LookSharpness = 6.0f;      // how tightly the look point keeps up
    float ZoomSharpness = 5.0f;
    float ReleaseSharpness = 2.5f;   // easing back out once scenery is no longer in the way
    float PivotHeight = 2.5f;        // the sight line to scenery starts this high over the bus's centre
    float WallMargin = 0.5f;         // metres kept in front of scenery in the way
    float SightWidth = 0.6f;         // half the width of the sight line, so the near plane stays clear

    void OnEnable() override { hasTarget_ = false; }
    void OnLateUpdate() override;

    // What the camera wants this frame, before scenery pulls it in.
    engine::Vec3 WantedPosition() const { return wanted_; }
    // The point it looks at.
    engine::Vec3 LookPoint() const { return look_; }
    // The share of `dt` that an exponential ease at `sharpness` per second covers.
    static float Blend(float sharpness, float dt);

private:
    bool hasTarget_ = false;
    float heading_ = 0.0f;   // radians about +Y, 0 facing +Z
    float turnRate_ = 0.0f;  // eased, radians per second
    float zoom_ = 1.0f;
    float reach_ = 1.0f;     // share of the way from the pivot to the wanted place that is clear
    engine::Vec3 followed_{0.0f};
    engine::Vec3 look_{0.0f};
    engine::Vec3 wanted_{0.0f};
};

} // namespace vehicle
