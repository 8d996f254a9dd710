/*
 * Turns named signed distance functions into RGBA pictures. The constructor fills shapes_ with
 * functions built from a few primitives, joined by Union and Cut; Paint looks one up, samples it
 * at each pixel centre and turns the distance into coverage. Shapes work in a square from -1 to 1
 * with Y down, so negative y is the top. The name decides more than the shape: its prefix chooses
 * the dark rim, and an unknown name falls back to the rounded panel.
 */
#include "frontend/PictureRegistry.h"

#include <algorithm>
#include <cmath>

namespace frontend {

using engine::Vec2;

namespace {

constexpr float Pi = 3.14159265f;

// The smaller distance is negative as soon as the point is inside either shape.
float Union(float a, float b) { return std::min(a, b); }
// Inside a but outside b: with a = -0.3 and b = -0.1 the point lies in both, and max(-0.3, 0.1) =
// 0.1 puts it outside.
float Cut(float a, float b) { return std::max(a, -b); }

// Turning the sample point turns the drawn shape the opposite way.
Vec2 Rotate(Vec2 p, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// An arrow pointing along -X (left); the others are turned from it.
float ArrowLeft(Vec2 p)
{
    float head = PictureRegistry::Polygon(p, {{-0.8f, 0.0f}, {-0.05f, -0.65f}, {-0.05f, 0.65f}});
    // The shaft runs from x = -0.1 to 0.74, so it overlaps the head's base at -0.05 and leaves no
    // seam.
    float shaft = PictureRegistry::Box(p, {0.32f, 0.0f}, {0.42f, 0.2f}, 0.05f);
    return Union(head, shaft);
}

// The corner curve ends at -0.94 + 0.45 = -0.49, a share of 0.255 of the width, which must stay
// within the SliceBorder of 0.3 set in Paint.
float RoundedPanel(Vec2 p) { return PictureRegistry::Box(p, {0, 0}, {0.94f, 0.94f}, 0.45f); }

} // namespace

float PictureRegistry::Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float PictureRegistry::Ring(Vec2 p, Vec2 c, float r, float t) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }

float PictureRegistry::Box(Vec2 p, Vec2 c, Vec2 half, float cornerRadius)
{
    // A radius above the smaller half size would pull in the other pair of sides.
    cornerRadius = std::min({cornerRadius, half.x, half.y});
    // Measures from a box shrunk by the radius, then takes the radius off again. For half (0.5,
    // 0.3), radius 0.1 and a point 0.6 right of the centre, q is (0.2, -0.2), so the result is 0.2
    // + 0 - 0.1 = 0.1.
    Vec2 q = glm::abs(p - c) - half + Vec2(cornerRadius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float PictureRegistry::Segment(Vec2 p, Vec2 a, Vec2 b, float t)
{
    Vec2 pa = p - a, ba = b - a;
    // Clamping to the two ends gives the stroke round caps that reach half its thickness beyond
    // them. The lower bound on the divisor makes equal ends a dot instead of dividing by zero.
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - t * 0.5f;
}

// Intersects the half planes behind the edges, so a concave outline would lose the parts beyond
// any extended edge. An empty list gives -1e9, inside everywhere.
float PictureRegistry::Polygon(Vec2 p, const std::vector<Vec2>& pts)
{
    // The largest distance to the edge lines, signed outwards: exact inside,
    // and close enough outside for anti-aliased edges.
    float area = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sign of the summed area tells the winding, and flips the edge normals so that they point
    // outwards for both.
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        Vec2 e = glm::normalize(b - a);
        Vec2 outward = Vec2(e.y, -e.x) * sign;
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

PictureRegistry::PictureRegistry()
{
    shapes_["rounded"] = RoundedPanel;
    shapes_["circle"] = [](Vec2 p) { return Circle(p, {0, 0}, 0.95f); };
    shapes_["ring"] = [](Vec2 p) { return Ring(p, {0, 0}, 0.8f, 0.2f); };

    shapes_["arrow/left"] = ArrowLeft;
    shapes_["arrow/right"] = [](Vec2 p) { return ArrowLeft({-p.x, p.y}); };
    // Swapping the axes sends the top point (0, -0.8) to (-0.8, 0), the tip of the left arrow.
    shapes_["arrow/up"] = [](Vec2 p) { return ArrowLeft({p.y, p.x}); };
    shapes_["arrow/down"] = [](Vec2 p) { return ArrowLeft({-p.y, p.x}); };

    shapes_["icon/pause"] = [](Vec2 p) {
        return Union(Box(p, {-0.3f, 0}, {0.16f, 0.6f}, 0.05f), Box(p, {0.3f, 0}, {0.16f, 0.6f}, 0.05f));
    };
    shapes_["icon/play"] = [](Vec2 p) { return Polygon(p, {{-0.45f, -0.65f}, {0.7f, 0.0f}, {-0.45f, 0.65f}}); };
    // The power symbol: a ring open at the top with a bar through the gap.
    shapes_["icon/engine"] = [](Vec2 p) {
        float ring = Ring(p, {0, 0.08f}, 0.6f, 0.17f);
        float gap = Polygon(p, {{0, 0.1f}, {-0.5f, -1.0f}, {0.5f, -1.0f}});
        // The gap is cut from the ring before the bar is added; cutting last would take the bar's
        // upper part too.
        return Union(Cut(ring, gap), Segment(p, {0, -0.8f}, {0, -0.05f}, 0.17f));
    };
    // A bus door: two glazed leaves in a frame.
    shapes_["icon/door"] = [](Vec2 p) {
        float frame = Cut(Box(p, {0, 0}, {0.6f, 0.85f}, 0.06f), Box(p, {0, 0}, {0.48f, 0.73f}));
        float leaves = Segment(p, {0, -0.75f}, {0, 0.75f}, 0.08f);
        float glassL = Box(p, {-0.24f, -0.25f}, {0.14f, 0.3f}, 0.04f);
        float glassR = Box(p, {0.24f, -0.25f}, {0.14f, 0.3f}, 0.04f);
        return Union(Union(frame, leaves), Union(glassL, glassR));
    };
    // A horn with two sound waves.
    shapes_["icon/horn"] = [](Vec2 p) {
        float body = Union(Box(p, {-0.55f, 0}, {0.14f, 0.2f}, 0.03f),
                           Polygon(p, {{-0.45f, -0.2f}, {0.2f, -0.6f}, {0.2f, 0.6f}, {-0.45f, 0.2f}}));
        // The box spans x from -0.7 to 0.3, so only the ring's arc right of 0.3 is left as a wave;
        // the larger one below keeps what lies right of 0.52.
        float w1 = Cut(Ring(p, {0.05f, 0}, 0.45f, 0.09f), Box(p, {-0.2f, 0}, {0.5f, 1.0f}));
        float w2 = Cut(Ring(p, {0.05f, 0}, 0.72f, 0.09f), Box(p, {-0.2f, 0}, {0.72f, 1.0f}));
        return Union(body, Union(w1, w2));
    };
    shapes_["icon/camera"] = [](Vec2 p) {
        float body = Union(Box(p, {0, 0.1f}, {0.75f, 0.5f}, 0.12f), Box(p, {-0.2f, -0.45f}, {0.25f, 0.12f}, 0.05f));
        // The lens goes in after the hole is cut, leaving a clear band between radius 0.2 and
        // 0.33.
        return Union(Cut(body, Circle(p, {0, 0.1f}, 0.33f)), Circle(p, {0, 0.1f}, 0.2f));
    };
    // A headlight: a half-round lamp with three beams to the left.
    shapes_["icon/lights"] = [](Vec2 p) {
        // The box ends at x = 0.2, the circle's centre, so the right half remains.
        float lamp = Cut(Circle(p, {0.2f, 0}, 0.5f), Box(p, {-0.4f, 0}, {0.6f, 1.0f}));
        lamp = Union(lamp, Box(p, {0.17f, 0}, {0.06f, 0.5f}));
        float beams = Union(Segment(p, {-0.05f, -0.35f}, {-0.75f, -0.35f}, 0.11f),
                            Union(Segment(p, {-0.05f, 0}, {-0.75f, 0}, 0.11f), Segment(p, {-0.05f, 0.35f}, {-0.75f, 0.35f}, 0.11f)));
        return Union(lamp, beams);
    };
    shapes_["steering-wheel"] = [](Vec2 p) {
        float rim = Ring(p, {0, 0}, 0.82f, 0.16f);
        float hub = Circle(p, {0, 0}, 0.2f);
        float spokes = Union(Segment(p, {0, 0}, {-0.8f, 0.05f}, 0.14f),
                             Union(Segment(p, {0, 0}, {0.8f, 0.05f}, 0.14f), Segment(p, {0, 0}, {0, 0.8f}, 0.14f)));
        // A mark at the top shows how far the wheel is turned.
        float mark = Box(p, {0, -0.82f}, {0.06f, 0.1f});
        // Cut last, so the mark goes right through the rim: it spans y from -0.92 to -0.72, the
        // rim there from -0.90 to -0.74.
        return Cut(Union(Union(rim, hub), spokes), mark);
    };
    shapes_["pedal/gas"] = [](Vec2 p) {
        float pedal = Box(p, {0, 0}, {0.42f, 0.9f}, 0.15f);
        // Five grooves, at y = -0.6, -0.3, 0, 0.3 and 0.6.
        for (int i = -2; i <= 2; ++i)
            pedal = Cut(pedal, Box(p, {0, static_cast<float>(i) * 0.3f}, {0.28f, 0.05f}, 0.04f));
        return pedal;
    };
    shapes_["pedal/brake"] = [](Vec2 p) {
        float pedal = Box(p, {0, 0}, {0.85f, 0.55f}, 0.15f);
        for (int i = -1; i <= 1; ++i)
            pedal = Cut(pedal, Box(p, {0, static_cast<float>(i) * 0.3f}, {0.65f, 0.05f}, 0.04f));
        return pedal;
    };
    shapes_["icon/handbrake"] = [](Vec2 p) {
        float ring = Ring(p, {0, 0}, 0.7f, 0.12f);
        // A stem and the right half of a small ring, whose ends at y = -0.38 and 0.02 are joined
        // to the stem by the two strokes below.
        float letter = Union(Segment(p, {-0.18f, -0.38f}, {-0.18f, 0.4f}, 0.13f),
                             Cut(Ring(p, {0.02f, -0.18f}, 0.2f, 0.13f), Box(p, {-0.3f, -0.18f}, {0.3f, 0.4f})));
        letter = Union(letter, Union(Segment(p, {-0.18f, -0.38f}, {0.02f, -0.38f}, 0.13f), Segment(p, {-0.18f, 0.02f}, {0.02f, 0.02f}, 0.13f)));
        return Union(ring, letter);
    };
    shapes_["icon/settings"] = [](Vec2 p) {
        float gear = Circle(p, {0, 0}, 0.55f);
        // Eight teeth, 45 degrees apart. Each reaches in to 0.42 from the centre, inside the
        // disc's 0.55, so it joins on.
        for (int i = 0; i < 8; ++i)
            gear = Union(gear, Box(Rotate(p, static_cast<float>(i) * Pi / 4.0f), {0, -0.62f}, {0.14f, 0.2f}, 0.04f));
        return Cut(gear, Circle(p, {0, 0}, 0.25f));
    };
    shapes_["icon/home"] = [](Vec2 p) {
        float roof = Polygon(p, {{0, -0.8f}, {0.8f, -0.05f}, {-0.8f, -0.05f}});
        float walls = Box(p, {0, 0.35f}, {0.55f, 0.45f});
        return Cut(Union(roof, walls), Box(p, {0, 0.5f}, {0.15f, 0.3f}));
    };
    shapes_["icon/star"] = [](Vec2 p) {
        float d = 1e9f;
        // Five overlapping triangles, one per point, make the star.
        for (int i = 0; i < 5; ++i) {
            // Starts at -90 degrees, straight up with Y down, and steps by 72.
            float a = -Pi / 2.0f + static_cast<float>(i) * 2.0f * Pi / 5.0f;
            Vec2 tip(std::cos(a) * 0.9f, std::sin(a) * 0.9f);
            Vec2 l(std::cos(a + 2.4f) * 0.36f, std::sin(a + 2.4f) * 0.36f);
            Vec2 r(std::cos(a - 2.4f) * 0.36f, std::sin(a - 2.4f) * 0.36f);
            d = Union(d, Polygon(p, {tip, l, r}));
        }
        return Union(d, Circle(p, {0, 0}, 0.36f));
    };
    // Hazard lights: a triangle outline with a smaller one inside, as on a dashboard.
    shapes_["icon/hazard"] = [](Vec2 p) {
        float outer = Cut(Polygon(p, {{0, -0.8f}, {0.85f, 0.65f}, {-0.85f, 0.65f}}), Polygon(p, {{0, -0.45f}, {0.55f, 0.48f}, {-0.55f, 0.48f}}));
        float inner = Cut(Polygon(p, {{0, -0.25f}, {0.33f, 0.33f}, {-0.33f, 0.33f}}), Polygon(p, {{0, -0.08f}, {0.17f, 0.23f}, {-0.17f, 0.23f}}));
        return Union(outer, inner);
    };
    shapes_["icon/coin"] = [](Vec2 p) { return Union(Ring(p, {0, 0}, 0.78f, 0.14f), Circle(p, {0, 0}, 0.55f)); };
    shapes_["icon/lock"] = [](Vec2 p) {
        // Keeps the ring above y = -0.2; the straight legs below run to 0, past the body's top at
        // -0.07, so the parts meet.
        float shackle = Cut(Ring(p, {0, -0.2f}, 0.35f, 0.14f), Box(p, {0, 0.3f}, {1.0f, 0.5f}));
        shackle = Union(shackle, Union(Segment(p, {-0.35f, -0.2f}, {-0.35f, 0.0f}, 0.14f), Segment(p, {0.35f, -0.2f}, {0.35f, 0.0f}, 0.14f)));
        return Union(shackle, Cut(Box(p, {0, 0.35f}, {0.55f, 0.42f}, 0.08f), Circle(p, {0, 0.3f}, 0.1f)));
    };
    shapes_["icon/close"] = [](Vec2 p) {
        return Union(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.22f), Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.22f));
    };
    shapes_["icon/check"] = [](Vec2 p) {
        // Both strokes share the point (-0.15, 0.45), where their round caps form the corner.
        return Union(Segment(p, {-0.6f, 0.0f}, {-0.15f, 0.45f}, 0.22f), Segment(p, {-0.15f, 0.45f}, {0.65f, -0.45f}, 0.22f));
    };
    // Back to the road: a road running away into the distance, with its centre line.
    shapes_["icon/road"] = [](Vec2 p) {
        float edges = Union(Segment(p, {-0.75f, 0.8f}, {-0.25f, -0.8f}, 0.14f), Segment(p, {0.75f, 0.8f}, {0.25f, -0.8f}, 0.14f));
        float dashes = Union(Segment(p, {0, 0.75f}, {0, 0.4f}, 0.13f), Union(Segment(p, {0, 0.12f}, {0, -0.12f}, 0.11f),
                                                                         Segment(p, {0, -0.4f}, {0, -0.6f}, 0.09f)));
        return Union(edges, dashes);
    };
    shapes_["icon/sound"] = [](Vec2 p) {
        float speaker = Union(Box(p, {-0.5f, 0}, {0.18f, 0.22f}), Polygon(p, {{-0.4f, -0.22f}, {0.05f, -0.6f}, {0.05f, 0.6f}, {-0.4f, 0.22f}}));
        float wave = Cut(Ring(p, {0.05f, 0}, 0.45f, 0.1f), Box(p, {-0.2f, 0}, {0.45f, 1.0f}));
        return Union(speaker, wave);
    };
}

bool PictureRegistry::IsOutlined(const std::string& name)
{
    // Icons and arrows stand on their own over the world; panels, circles and
    // rings are backgrounds and keep clean edges.
    return name.rfind("icon/", 0) == 0 || name.rfind("arrow/", 0) == 0 || name.rfind("pedal/", 0) == 0 || name == "steering-wheel";
}

std::vector<std::string> PictureRegistry::Names() const
{
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, shape] : shapes_)
        out.push_back(name);
    return out;
}

Picture PictureRegistry::Paint(const std::string& name, int size) const
{
    size = std::max(size, 8);
    auto it = shapes_.find(name);
    const bool isKnown = it != shapes_.end();
    // The constructor registers "rounded" and Add can replace but not remove it, so at() finds it.
    const Shape& shape = isKnown ? it->second : shapes_.at("rounded");
    Picture pic;
    pic.Image.Width = pic.Image.Height = size;
    // Starts as opaque white; pictures without a rim then change only the alpha.
    pic.Image.Pixels.assign(static_cast<size_t>(size) * size * 4, 255);
    // The width of one pixel in shape units: 2 / 64 = 0.03125 at size 64.
    const float pixel = 2.0f / static_cast<float>(size);
    const bool isOutlined = IsOutlined(name);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            const float d = shape(p);
            // Coverage falls from 1 to 0 over one pixel across the edge: 0.5 on it, 0.75 a quarter
            // pixel inside.
            const float alpha = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
            uint8_t* px = &pic.Image.Pixels[(static_cast<size_t>(y) * size + x) * 4];
            if (isOutlined) {
                // A dark rim around the white shape keeps it readable on snow
                // and on a pale sky; the tint darkens it no further.
                const float rim = std::clamp(0.5f - (d - OutlineWidth) / pixel, 0.0f, 1.0f) * OutlineAlpha;
                // Lays the white shape over the black rim. On the shape's edge at size 64, alpha
                // is 0.5 and rim 0.75, so a = 0.5 + 0.75 * 0.5 = 0.875.
                const float a = alpha + rim * (1.0f - alpha);
                // The colour is not premultiplied, so the white share is divided by the total: 0.5
                // / 0.875 gives grey 146 with alpha 223. A fully clear pixel stays white, which
                // avoids dividing zero by zero.
                const float white = a > 0.0f ? alpha / a : 1.0f;
                px[0] = px[1] = px[2] = static_cast<uint8_t>(std::lround(white * 255.0f));
                px[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
            } else {
                px[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
            }
        }
    // Panels keep their rounded corners when stretched.
    if (!isKnown || name == "rounded")
        pic.SliceBorder = 0.3f;
    return pic;
}

} // namespace frontend
