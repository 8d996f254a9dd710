#pragma once

namespace vehicle {

enum class IndicatorState { Off, Right, Left, All };
enum class MobileControlScheme { TouchButtons, SteeringWheel };

// What the driver asks for. Written by the player's input (and tests) at any
// time; the controller reads it only at physics steps.
struct DrivingControls {
    float Gas = 0;
    float Brake = 0;
    float Steer = 0;   // -1 left .. 1 right
    bool Handbrake = false;
};

} // namespace vehicle
