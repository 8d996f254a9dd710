#pragma once

namespace game {

// The preset banner sizes a slot can ask for.
enum class BannerSampleSizes : int {
    StandardBanner320x50_Phone_Tablets = 0,
    LargeBanner320x100_Phone_Tablets = 1,
    MediumRectangle300x250_Phone_Tablets = 2,
    AdaptiveBannerFullWidth = 3,
};

} // namespace game
