#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <string>

namespace engine {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };

// A coloured rectangle, optionally showing a named picture the front end
// knows, optionally only partly filled (progress bars, the stop indicator).
class Image : public Component {
public:
    Vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    ImageFillMethod FillMethod = ImageFillMethod::None;
    // Whether the image catches pointers (and so blocks what is behind it).
    bool IsRaycastTarget = true;
    bool IsPreservingAspect = false;

    const std::string& GetPicture() const { return picture_; }
    void SetPicture(const std::string& picture) { picture_ = picture; }

    // Kept within 0..1. The value is held as a float and returned exactly as
    // held, so adding 0.01f a hundred times and clamping lands on exactly 1.
    float GetFillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    std::string picture_;
    float fillAmount_ = 1.0f;
};

} // namespace engine
