#pragma once

namespace platform {

// Where the ad network places a banner on the screen, in the network's own
// numbering. The game keeps its own order and converts.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

} // namespace platform
