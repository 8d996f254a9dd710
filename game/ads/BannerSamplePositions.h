#pragma once

namespace game {

// Where a banner slot asks to be placed. The game's own numbering; the ad
// network numbers its placements differently (see BannerClass).
enum class BannerSamplePositions : int {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
};

} // namespace game
