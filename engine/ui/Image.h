#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };

// A coloured rectangle, optionally showing a named picture the front end
// knows or a texture of pixels (a downloaded picture), optionally only partly
// filled (progress bars, the stop indicator). A disabled image is neither
// drawn nor catches pointers, and keeps its settings for when it is enabled.
class Image final : public Component {
public:
    Vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    ImageFillMethod FillMethod = ImageFillMethod::None;
    // Whether the image catches pointers (and so blocks what is behind it).
    bool IsRaycastTarget = true;
    bool IsPreservingAspect = false;

    const std::string& GetPicture() const { return picture_; }
    void SetPicture(const std::string& picture) { picture_ = picture; }
    // The whole texture is shown, centred in the rectangle; it takes the
    // place of the named picture while set. Null goes back to the name.
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

    bool IsEnabled() const { return isEnabled_; }
    void SetEnabled(bool enabled) { isEnabled_ = enabled; }

    // Kept within 0..1. The value is held as a float and returned exactly as
    // held, so adding 0.01f a hundred times and clamping lands on exactly 1.
    float GetFillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    std::string picture_;
    std::shared_ptr<const Texture> texture_;
    float fillAmount_ = 1.0f;
    bool isEnabled_ = true;
};

} // namespace engine
