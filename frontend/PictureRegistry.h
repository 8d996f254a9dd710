#pragma once
#include "engine/MathTypes.h"
#include "frontend/TexturePainter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace frontend {

// A picture for the interface: white shapes on a transparent background,
// tinted by the image's colour when drawn.
struct Picture {
    PaintedImage Image;
    // Above 0 for pictures drawn as nine slices (panels, buttons): the share
    // of the picture's width at each edge that keeps its size when stretched.
    float SliceBorder = 0.0f;
};

// The interface's pictures, drawn by code from signed distance shapes so
// they stay crisp at any size and need no files. Names look like
// "icon/engine" or "arrow/left"; an unknown name gets a plain rounded
// rectangle, which is what a button or panel without a picture looks like.
class PictureRegistry {
public:
    // Signed distance (negative inside) at a point of the square -1..1, Y down.
    using Shape = std::function<float(engine::Vec2)>;

    PictureRegistry();

    // Paints a picture at size x size pixels.
    Picture Paint(const std::string& name, int size) const;
    bool IsKnown(const std::string& name) const { return shapes_.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Lets the game add a picture of its own.
    void Add(const std::string& name, Shape shape) { shapes_[name] = std::move(shape); }

    // Shape helpers, public so added pictures can use them.
    static float Circle(engine::Vec2 p, engine::Vec2 centre, float radius);
    static float Ring(engine::Vec2 p, engine::Vec2 centre, float radius, float thickness);
    static float Box(engine::Vec2 p, engine::Vec2 centre, engine::Vec2 half, float cornerRadius = 0.0f);
    static float Segment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, float thickness);
    // A convex polygon given in either winding.
    static float Polygon(engine::Vec2 p, const std::vector<engine::Vec2>& points);

    // Icons, arrows, pedals and the wheel get a dark rim this wide (in the
    // picture's -1..1 square) and this opaque, so white stays readable on snow.
    static constexpr float OutlineWidth = 0.09f;
    static constexpr float OutlineAlpha = 0.75f;
    static bool IsOutlined(const std::string& name);

private:
    std::map<std::string, Shape> shapes_;
};

} // namespace frontend
