#pragma once
#include "engine/MathTypes.h"
#include "engine/Runtime.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
}

namespace scenes {

// Small helpers for laying out interface objects the way a designer would:
// anchor, position and size in the canvas's reference pixels (1280 x 720,
// origin top-left, Y down).
class UiKit {
public:
    // Common anchors.
    static constexpr engine::Vec2 TopLeft{0.0f, 0.0f};
    static constexpr engine::Vec2 Top{0.5f, 0.0f};
    static constexpr engine::Vec2 TopRight{1.0f, 0.0f};
    static constexpr engine::Vec2 Left{0.0f, 0.5f};
    static constexpr engine::Vec2 Centre{0.5f, 0.5f};
    static constexpr engine::Vec2 Right{1.0f, 0.5f};
    static constexpr engine::Vec2 BottomLeft{0.0f, 1.0f};
    static constexpr engine::Vec2 Bottom{0.5f, 1.0f};
    static constexpr engine::Vec2 BottomRight{1.0f, 1.0f};

    static engine::SceneObject& Canvas(engine::Runtime& rt, const std::string& name, int sortOrder);
    // A rectangle that fills its parent.
    static engine::SceneObject& Fill(engine::SceneObject& parent, const std::string& name, engine::Vec4 color = {0, 0, 0, 0});
    static engine::SceneObject& Panel(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                                      engine::Vec2 size, engine::Vec4 color, const std::string& picture = "rounded");
    static engine::Text& Label(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Vec4 color = {1, 1, 1, 1}, bool bold = false);
    // A button with an icon picture and a caption under or on it.
    static engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& picture, const std::string& caption,
                                      engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec4 color);
    // A glow ring behind a button, hidden at the start.
    static engine::SceneObject& Glow(engine::SceneObject& button, const std::string& name, engine::Vec4 color);
    // A centred text banner that starts hidden.
    static engine::SceneObject& Notice(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec4 color);

    static engine::Vec4 Rgb(int hex, float alpha = 1.0f);
};

} // namespace scenes
