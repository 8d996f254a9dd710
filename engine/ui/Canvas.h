#pragma once
#include "engine/Component.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {

class Runtime;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize picks its scale: a blend of the width's and the
// height's ratio (MatchWidthOrHeight), or the smaller of the two (Expand),
// which keeps the whole reference area on screen at any aspect, so a layout
// that fits the reference size fits every screen.
enum class CanvasMatchMode { MatchWidthOrHeight, Expand };

// The root of an interface tree; it covers the whole screen. Elements below
// it are laid out in reference units and scaled to the real screen size.
class Canvas : public Component {
public:
    Canvas() = default;
    ~Canvas() override;

    CanvasScaleMode ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float ReferenceWidth = 1280.0f;
    float ReferenceHeight = 720.0f;
    // 0 follows the width, 1 the height; in between blends the two
    // logarithmically so a doubled width and halved height cancel out.
    float MatchWidthOrHeight = 0.5f;
    CanvasMatchMode Match = CanvasMatchMode::MatchWidthOrHeight;
    // Used with ConstantPixelSize.
    float ConstantScale = 1.0f;
    // Canvases with a higher order are drawn, and hit, on top.
    int SortOrder = 0;

    // Canvas units to screen pixels, from Runtime::Screen().
    float ScaleFactor() const;
    Rect ScreenRect() const;

    // Canvases that are active in the hierarchy, bottom first: by SortOrder,
    // then in scene order (a later canvas is on top of an earlier one).
    // Found among the canvases that exist, not by walking the whole scene:
    // the interface asks every frame, and a level holds thousands of objects.
    static std::vector<Canvas*> ActiveCanvases(Runtime& runtime);

protected:
    void OnAttached() override;
};

} // namespace engine
