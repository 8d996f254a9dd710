#pragma once

namespace frontend {

// What the keyboard and gamepads ask of the bus this frame, after smoothing.
struct DrivingAxes {
    float Gas = 0.0f;     // 0..1
    float Brake = 0.0f;   // 0..1
    float Steer = 0.0f;   // -1 (left) .. 1 (right)
    bool IsHandbrake = false;
};

// The held keys and buttons that drive rather than press interface buttons.
enum class DrivingKey { Gas, Brake, SteerLeft, SteerRight, Handbrake };

} // namespace frontend
