#include "scenes/UiKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

engine::Vec4 UiKit::Rgb(int hex, float alpha)
{
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}

engine::SceneObject& UiKit::Canvas(engine::Runtime& rt, const std::string& name, int sortOrder)
{
    engine::SceneObject& o = rt.CreateObject(name);
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.SortOrder = sortOrder;
    o.AddComponent<engine::RectTransform>().Stretch();
    return o;
}

engine::SceneObject& UiKit::Fill(engine::SceneObject& parent, const std::string& name, engine::Vec4 color)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().Stretch();
    if (color.a > 0.0f) {
        auto& image = o.AddComponent<engine::Image>();
        image.Color = color;
    }
    return o;
}

engine::SceneObject& UiKit::Panel(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                                  engine::Vec2 size, engine::Vec4 color, const std::string& picture)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().Place(anchor, position, size);
    auto& image = o.AddComponent<engine::Image>();
    image.Color = color;
    image.SetPicture(picture);
    return o;
}

engine::Text& UiKit::Label(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Vec4 color, bool bold)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().Place(anchor, position, size);
    auto& label = o.AddComponent<engine::Text>();
    label.SetText(text);
    label.FontSize = fontSize;
    label.Color = color;
    label.IsBold = bold;
    return label;
}

engine::Button& UiKit::MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& picture, const std::string& caption,
                                  engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec4 color)
{
    engine::SceneObject& o = Panel(parent, name, anchor, position, size, color, picture);
    auto& button = o.AddComponent<engine::Button>();
    button.NormalColor = color;
    button.PressedColor = glm::mix(color, engine::Vec4(0, 0, 0, color.a), 0.25f);
    button.DisabledColor = engine::Vec4(0.5f, 0.5f, 0.5f, 0.5f);
    if (!caption.empty()) {
        const bool iconButton = !picture.empty() && picture.rfind("icon/", 0) == 0;
        // Icon buttons carry their caption underneath, text buttons in the middle.
        if (iconButton)
            Label(o, "Caption", caption, UiKit::Bottom, {0.0f, 20.0f}, {size.x + 40.0f, 22.0f}, 16.0f, {1, 1, 1, 1}, true);
        else
            Label(o, "Caption", caption, UiKit::Centre, {0.0f, 0.0f}, size, size.y * 0.42f, {1, 1, 1, 1}, true);
    }
    return button;
}

engine::SceneObject& UiKit::Glow(engine::SceneObject& button, const std::string& name, engine::Vec4 color)
{
    engine::SceneObject& glow = button.CreateChild(name);
    auto& rect = glow.AddComponent<engine::RectTransform>();
    rect.Stretch();
    rect.SizeDelta = {14.0f, 14.0f};
    auto& image = glow.AddComponent<engine::Image>();
    image.Color = color;
    image.SetPicture("glow");
    image.IsRaycastTarget = false;
    glow.SetActive(false);
    // The glow sits behind the button's face: first child draws first.
    return glow;
}

engine::SceneObject& UiKit::Notice(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec4 color)
{
    engine::SceneObject& o = Panel(parent, name, Top, {0.0f, 96.0f}, {620.0f, 64.0f}, color, "panel");
    o.GetComponent<engine::Image>()->IsRaycastTarget = false;
    Label(o, "Text", text, Centre, {0.0f, 0.0f}, {600.0f, 60.0f}, 24.0f, {1, 1, 1, 1}, true);
    o.SetActive(false);
    return o;
}

} // namespace scenes
