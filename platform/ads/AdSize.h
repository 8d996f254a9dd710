#pragma once

namespace platform {

// A banner's size in density-independent pixels. Adaptive sizes come from
// AdSdk::AdaptiveBannerSizeForCurrentOrientation.
struct AdSize {
    int Width = 0;
    int Height = 0;
    bool IsAdaptive = false;

    // As a width: as wide as the screen.
    static constexpr int FullWidth = -1;

    static const AdSize Banner;          // 320x50
    static const AdSize LargeBanner;     // 320x100
    static const AdSize MediumRectangle; // 300x250

    bool operator==(const AdSize&) const = default;
};

inline constexpr AdSize AdSize::Banner{320, 50, false};
inline constexpr AdSize AdSize::LargeBanner{320, 100, false};
inline constexpr AdSize AdSize::MediumRectangle{300, 250, false};

} // namespace platform
