#pragma once

namespace game {

// The standing attention effect of an element (ActionManager).
enum class ActionType : int {
    SCALE = 0,
    ROTATE = 1,
    BLINKEYE = 2,
    ROTATE3602D = 3,
    ROTATE360 = 4,
    ROTATE360FLIPY = 5,
    SHAKE = 6,
    PUNCH = 7,
    BLINK = 8,
};

} // namespace game
