#pragma once

namespace engine {

// What a tween changes on its object.
enum class TweenKind {
    ScaleTo,         // the scale, from where it was to a target
    RotateBy,        // the rotation, by whole turns about the object's own axes
    ShakePosition,   // the position, by random jolts that die down
    PunchPosition,   // the position, by a kick that springs back
};

} // namespace engine
