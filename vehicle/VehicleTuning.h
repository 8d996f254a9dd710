#pragma once
#include <vector>

namespace vehicle {

// Every number of the bus's driving in one place. The defaults make an
// 8-12 t, 12 m city bus: about 68 km/h flat out (fourth gear; fifth is for
// faster tunes), 0-50 km/h in about 9 s,
// a stop from 50 km/h in about 20 m, slow reverse, and steering that narrows
// with speed so full lock at top speed is a wide, safe arc. The mass and the
// (low) centre of mass are the PhysicsBody's.
struct VehicleTuning {
    // --- engine ---
    float IdleRpm = 700.0f;
    float MaxRpm = 2600.0f;           // rev limiter: torque fades to zero here
    float LaunchRpm = 1300.0f;        // what the clutch lets the engine rev to when pulling away
    float EngineTorque = 1200.0f;     // N·m, flat up to 300 rpm below MaxRpm
    float DrivetrainEfficiency = 0.85f;
    float TopSpeedKmh = 70.0f;        // governor: drive fades out over the last GovernorBandKmh
    float GovernorBandKmh = 4.0f;
    float EngineBrakeForce = 1500.0f; // N, gas off in gear with the engine running

    // --- gearbox: forward ratios, first to top, then reverse and the axle ---
    std::vector<float> GearRatios{3.5f, 2.2f, 1.5f, 1.1f, 0.85f};
    float ReverseRatio = 3.5f;
    float FinalDrive = 4.0f;
    float ShiftUpRpm = 2100.0f;       // the semi-automatic box shifts at these
    float ShiftDownRpm = 1100.0f;
    float ShiftPauseSeconds = 0.4f;   // no shifting again, and no drive, for this long
    float ReverseTopSpeedKmh = 12.0f;

    // --- brakes (forces at the road, shared over the wheels) ---
    float BrakeForce = 52000.0f;      // N with full brake: about 5 m/s² for a 10 t bus
    float HandbrakeForce = 30000.0f;  // N on the unsteered wheels
    float HoldForce = 20000.0f;       // N that keep a stopped bus from creeping (no gas, or engine off)
    float RollingResistance = 900.0f; // N
    float AirDrag = 3.0f;             // N per (m/s)²

    // --- steering ---
    float MaxSteerAngleDegrees = 40.0f;         // at a standstill: a city corner in one sweep
    float SteerAngleAtTopSpeedDegrees = 4.0f;   // at TopSpeedKmh and above
    float SteerSpeedDegreesPerSecond = 70.0f;

    // --- suspension and tyres (Bullet raycast wheels). The default maximum
    // suspension force cannot carry a bus; roll influence 1 rolls it over in
    // fast turns, well below 1 keeps it upright. ---
    float SuspensionRestLength = 0.35f;   // m
    float SuspensionTravel = 0.25f;       // m either way from rest
    float SuspensionStiffness = 25.0f;    // per unit of chassis mass
    float DampingCompression = 2.0f;
    float DampingRelaxation = 3.0f;
    float MaxSuspensionForce = 160000.0f; // N per wheel
    float FrictionSlip = 1.2f;
    float RollInfluence = 0.3f;

    // --- engine sound ---
    float MinPitch = 0.6f;   // at idle
    float MaxPitch = 2.0f;   // at MaxRpm
};

} // namespace vehicle
