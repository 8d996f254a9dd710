/*
 * Assembles interface objects out of engine components and hands back references for the caller to
 * nest or adjust. Each object made here gets a RectTransform first, then whatever it draws with.
 * Canvas makes the root, and the other helpers hang children under the parent they are given.
 * MakeButton and Notice are built from Panel and Label, so a change to those two reaches buttons
 * and banners as well.
 */
#include "scenes/UiKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

engine::Vec4 UiKit::Rgb(int hex, float alpha)
{
    // Takes one byte per channel, red highest: 0xffd54a gives 255, 213 and 74, so about 1.0, 0.84
    // and 0.29. Alpha comes only from its own argument; bits above the lowest 24 are masked off.
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}

engine::SceneObject& UiKit::Canvas(engine::Runtime& rt, const std::string& name, int sortOrder)
{
    engine::SceneObject& o = rt.CreateObject(name);
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.SortOrder = sortOrder;
    // Phones run from 4:3 to 21:9: the whole 1280x720 layout stays on screen.
    canvas.Match = engine::CanvasMatchMode::Expand;
    o.AddComponent<engine::RectTransform>().Stretch();
    return o;
}

engine::SceneObject& UiKit::Fill(engine::SceneObject& parent, const std::string& name, engine::Vec4 color)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().Stretch();
    // A fully transparent colour, the default, adds no Image at all, which leaves a pure layout
    // container. Code that looks up an Image on a Fill must allow for that.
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

// The picture picks the layout: empty or "rounded" gives a plate with the caption across it, while
// another name adds that picture as an icon and moves the caption to a small strip. The plate's
// own picture is "rounded" in both cases.
engine::Button& UiKit::MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& picture, const std::string& caption,
                                  engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec4 color)
{
    // Icon buttons are a light icon on a coloured backing, so they read on
    // snow as well as on dark streets; text buttons are a coloured plate.
    const bool iconButton = !picture.empty() && picture != "rounded";
    engine::SceneObject& o = Panel(parent, name, anchor, position, size, color, "rounded");
    auto& button = o.AddComponent<engine::Button>();
    // The tint multiplies the plate's own colour: white shows it as it is.
    button.NormalColor = engine::Vec4(1.0f);
    button.PressedColor = engine::Vec4(0.75f, 0.75f, 0.75f, 1.0f);
    button.DisabledColor = engine::Vec4(0.5f, 0.5f, 0.5f, 0.5f);
    if (iconButton) {
        engine::SceneObject& icon = o.CreateChild("Icon");
        auto& rect = icon.AddComponent<engine::RectTransform>();
        rect.Stretch();
        // On a stretched rectangle this is a difference from the parent's size, so a 100 x 100
        // button gets a 78 x 78 icon with 11 pixels free on each side.
        rect.SizeDelta = -size * 0.22f;
        auto& image = icon.AddComponent<engine::Image>();
        image.SetPicture(picture);
        image.Color = {1.0f, 1.0f, 1.0f, 0.95f};
        // The icon covers most of the plate, so it steps aside for the pointer and the press
        // reaches the object holding the Button.
        image.IsRaycastTarget = false;
    }
    if (!caption.empty()) {
        if (iconButton) {
            // Y runs down, so the positive offset moves the strip down from the bottom anchor. It
            // is 28 pixels wider than the button to give longer captions room.
            engine::SceneObject& pill = Panel(o, "CaptionPlate", UiKit::Bottom, {0.0f, 24.0f}, {size.x + 28.0f, 24.0f}, Rgb(0x101820, 0.7f), "rounded");
            // Panel adds an Image every time, so the lookup needs no null check.
            pill.GetComponent<engine::Image>()->IsRaycastTarget = false;
            Label(pill, "Caption", caption, UiKit::Centre, {0.0f, 0.0f}, {size.x + 28.0f, 22.0f}, 15.0f, {1, 1, 1, 1}, true);
        } else {
            // The text scales with the plate: a button 60 high gets a 25.2 font.
            Label(o, "Caption", caption, UiKit::Centre, {0.0f, 0.0f}, size, size.y * 0.42f, {1, 1, 1, 1}, true);
        }
    }
    return button;
}

engine::SceneObject& UiKit::Glow(engine::SceneObject& button, const std::string& name, engine::Vec4 color)
{
    engine::SceneObject& glow = button.CreateChild(name);
    auto& rect = glow.AddComponent<engine::RectTransform>();
    rect.Stretch();
    // Positive here, so the ring reaches 7 pixels beyond each edge of the button.
    rect.SizeDelta = {14.0f, 14.0f};
    auto& image = glow.AddComponent<engine::Image>();
    image.Color = color;
    image.SetPicture("ring");
    image.IsRaycastTarget = false;
    glow.SetActive(false);
    // The glow sits behind the button's face: first child draws first.
    return glow;
}

engine::SceneObject& UiKit::Notice(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec4 color)
{
    engine::SceneObject& o = Panel(parent, name, Top, {0.0f, 96.0f}, {620.0f, 64.0f}, color, "rounded");
    o.GetComponent<engine::Image>()->IsRaycastTarget = false;
    Label(o, "Text", text, Centre, {0.0f, 0.0f}, {600.0f, 60.0f}, 24.0f, {1, 1, 1, 1}, true);
    // The caller holds the returned object and shows it when needed; its wording sits on the child
    // named "Text".
    o.SetActive(false);
    return o;
}

} // namespace scenes
