#include "scenes/bus/BusModel.h"

#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float WallThickness = 0.06f;
constexpr float RoofSlab = 0.12f;      // roof panel under the crown
constexpr float CrownHeight = 0.06f;   // raised middle of the roof
constexpr float SeatPitch = 0.9f;
constexpr int SeatRows = 10;
constexpr float FirstRowZ = 3.0f;

const Vec4 Black{0.05f, 0.05f, 0.06f, 1.0f};
const Vec4 Rubber{0.08f, 0.08f, 0.09f, 1.0f};
const Vec4 DarkGrey{0.22f, 0.22f, 0.24f, 1.0f};
const Vec4 MidGrey{0.45f, 0.46f, 0.48f, 1.0f};
const Vec4 Chrome{0.78f, 0.79f, 0.83f, 1.0f};
const Vec4 Amber{1.0f, 0.55f, 0.05f, 1.0f};
const Vec4 PlateWhite{0.93f, 0.93f, 0.9f, 1.0f};
const Vec4 PoleYellow{0.95f, 0.8f, 0.1f, 1.0f};
const Vec4 GlassDark{0.07f, 0.09f, 0.12f, 1.0f};

Vec4 Shade(const Vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A box between two corners.
void Box(MeshBuilder& b, const Vec4& color, Vec3 lo, Vec3 hi)
{
    Vec3 a = glm::min(lo, hi);
    Vec3 z = glm::max(lo, hi);
    b.SetColor(color);
    b.AddBox(z - a, glm::translate(Mat4(1.0f), (a + z) * 0.5f));
}

// The same box on both sides of the bus (x given for the right-hand one).
void MirroredBox(MeshBuilder& b, const Vec4& color, Vec3 lo, Vec3 hi)
{
    Box(b, color, lo, hi);
    Box(b, color, {-lo.x, lo.y, lo.z}, {-hi.x, hi.y, hi.z});
}

// A cylinder of a radius and length lying along X, centred on a point.
void CylinderX(MeshBuilder& b, const Vec4& color, float radius, float length, Vec3 centre, int segments)
{
    b.SetColor(color);
    Mat4 m = glm::translate(Mat4(1.0f), centre) * glm::rotate(Mat4(1.0f), glm::half_pi<float>(), Vec3(0, 0, 1));
    b.AddCylinder(radius, length, segments, m);
}

void CylinderZ(MeshBuilder& b, const Vec4& color, float radius, float length, Vec3 centre, int segments)
{
    b.SetColor(color);
    Mat4 m = glm::translate(Mat4(1.0f), centre) * glm::rotate(Mat4(1.0f), glm::half_pi<float>(), Vec3(1, 0, 0));
    b.AddCylinder(radius, length, segments, m);
}

void CylinderY(MeshBuilder& b, const Vec4& color, float radius, float length, Vec3 centre, int segments)
{
    b.SetColor(color);
    b.AddCylinder(radius, length, segments, glm::translate(Mat4(1.0f), centre));
}

float WallTop(const BusLook& l) { return l.Height - RoofSlab - CrownHeight; }
float HalfWidth(const BusLook& l) { return l.Width * 0.5f; }
float HalfLength(const BusLook& l) { return l.Length * 0.5f; }
float WindscreenBottom(const BusLook& l) { return l.IsCoach ? 1.25f : 0.95f; }

std::vector<float> AxlesOf(const BusLook& l)
{
    std::vector<float> axles{l.FrontAxleZ};
    axles.insert(axles.end(), l.RearAxlesZ.begin(), l.RearAxlesZ.end());
    return axles;
}

// The window openings, shared by the shell (holes) and the glass (panes).
struct Opening {
    Vec3 Lo, Hi;   // the hole's corners; its extent across the wall is ignored
};

float RearWindowBottom(const BusLook& l) { return l.IsCoach ? l.WindowBottom + 0.2f : 1.9f; }

// A flat wall between two corners with a rectangular hole: the parts below
// and above the hole at full width, and the two pieces either side of it.
// `along` is the wall's horizontal axis (0 for x, 2 for z).
void WallWithHole(MeshBuilder& b, const Vec4& color, Vec3 lo, Vec3 hi, const Opening& hole, int along)
{
    auto with = [along](Vec3 v, float a, float y) {
        v[along] = a;
        v.y = y;
        return v;
    };
    const float a0 = hole.Lo[along], a1 = hole.Hi[along];
    const float y0 = hole.Lo.y, y1 = hole.Hi.y;
    Box(b, color, lo, with(hi, hi[along], y0));
    Box(b, color, with(lo, lo[along], y1), hi);
    Box(b, color, with(lo, lo[along], y0), with(hi, a0, y1));
    Box(b, color, with(lo, a1, y0), with(hi, hi[along], y1));
}

Opening LeftWindows(const BusLook& l)
{
    // Reaching almost to the front corner, so the post beside the driver is a thin one.
    return {{0.0f, l.WindowBottom, -HalfLength(l) + 0.4f}, {0.0f, l.WindowTop, HalfLength(l) - 0.12f}};
}
Opening RightRearWindows(const BusLook& l)
{
    return {{0.0f, l.WindowBottom, -HalfLength(l) + 0.4f}, {0.0f, l.WindowTop, l.DoorRearZ - 0.05f}};
}
Opening RightFrontWindows(const BusLook& l)
{
    return {{0.0f, l.WindowBottom, l.DoorFrontZ + 0.05f}, {0.0f, l.WindowTop, HalfLength(l) - 0.12f}};
}
Opening Windscreen(const BusLook& l)
{
    return {{-HalfWidth(l) + 0.07f, WindscreenBottom(l), 0.0f}, {HalfWidth(l) - 0.07f, l.WindowTop + 0.12f, 0.0f}};
}
Opening RearWindow(const BusLook& l)
{
    return {{-HalfWidth(l) + 0.3f, RearWindowBottom(l), 0.0f}, {HalfWidth(l) - 0.3f, l.WindowTop - 0.05f, 0.0f}};
}

// Side walls, ends, chassis slab and roof, leaving the door and the windows
// open (the glass goes over them), so the driver sees out of the cab.
void AddShell(MeshBuilder& b, const BusLook& l)
{
    const float hw = HalfWidth(l), hl = HalfLength(l), top = WallTop(l), t = WallThickness;
    // Chassis under the floor, which is also the door step.
    Box(b, l.LowerColor, {-hw, l.BodyBottom, -hl}, {hw, l.FloorHeight, hl});
    // Left wall, whole length.
    WallWithHole(b, l.BodyColor, {-hw, l.FloorHeight, -hl}, {-hw + t, top, hl}, LeftWindows(l), 2);
    // Right wall in three pieces round the door.
    WallWithHole(b, l.BodyColor, {hw - t, l.FloorHeight, -hl}, {hw, top, l.DoorRearZ}, RightRearWindows(l), 2);
    WallWithHole(b, l.BodyColor, {hw - t, l.FloorHeight, l.DoorFrontZ}, {hw, top, hl}, RightFrontWindows(l), 2);
    Box(b, l.BodyColor, {hw - t, l.DoorTop, l.DoorRearZ}, {hw, top, l.DoorFrontZ});
    // Ends, between the side walls.
    WallWithHole(b, l.BodyColor, {-hw + t, l.FloorHeight, hl - t}, {hw - t, top, hl}, Windscreen(l), 0);
    WallWithHole(b, l.BodyColor, {-hw + t, l.FloorHeight, -hl}, {hw - t, top, -hl + t}, RearWindow(l), 0);
    // Roof panel and its raised crown, stepped in for a softer edge.
    Box(b, l.RoofColor, {-hw, top, -hl}, {hw, top + RoofSlab, hl});
    Box(b, l.RoofColor, {-hw + 0.18f, top + RoofSlab, -hl + 0.25f}, {hw - 0.18f, l.Height, hl - 0.25f});
}

// Paint bands on the outside: the colour above the windows, the stripe
// under them and the skirt colour near the ground.
void AddLivery(MeshBuilder& b, const BusLook& l)
{
    const float hw = HalfWidth(l), hl = HalfLength(l), top = WallTop(l);
    const float o = 0.008f;   // standing off the wall so the band wins the depth test
    // Band over the windows, round all four sides.
    MirroredBox(b, l.RoofColor, {hw, l.WindowTop, -hl}, {hw + o, top, l.DoorRearZ});
    MirroredBox(b, l.RoofColor, {hw, l.WindowTop, l.DoorFrontZ}, {hw + o, top, hl});
    Box(b, l.RoofColor, {-hw, l.WindowTop, l.DoorRearZ}, {-hw - o, top, l.DoorFrontZ});
    Box(b, l.RoofColor, {hw, l.DoorTop, l.DoorRearZ}, {hw + o, top, l.DoorFrontZ});
    Box(b, l.RoofColor, {-hw, l.WindowTop + 0.14f, hl}, {hw, top, hl + o});
    Box(b, l.RoofColor, {-hw, l.WindowTop, -hl}, {hw, top, -hl - o});

    // Stripe under the windows.
    const float s0 = l.WindowBottom - 0.16f, s1 = l.WindowBottom - 0.06f;
    Box(b, l.StripeColor, {-hw - 2 * o, s0, -hl}, {-hw, s1, hl});
    Box(b, l.StripeColor, {hw, s0, -hl}, {hw + 2 * o, s1, l.DoorRearZ});
    Box(b, l.StripeColor, {hw, s0, l.DoorFrontZ}, {hw + 2 * o, s1, hl});
    Box(b, l.StripeColor, {-hw, s0, -hl - 2 * o}, {hw, s1, -hl});
    if (l.IsCoach) {
        // A second, thinner stripe low down, swept up at the back.
        const float y0 = 0.62f, y1 = 0.68f;
        MirroredBox(b, l.StripeColor, {hw, y0, -hl + 1.5f}, {hw + 2 * o, y1, l.FrontAxleZ - l.WheelRadius - 0.2f});
        MirroredBox(b, l.StripeColor, {hw, y1, -hl + 0.2f}, {hw + 2 * o, s0 - 0.1f, -hl + 0.3f});
    }

    // Skirt colour from the floor line down.
    MirroredBox(b, l.LowerColor, {hw, l.FloorHeight, -hl}, {hw + o, 0.72f, l.DoorRearZ});
    MirroredBox(b, l.LowerColor, {hw, l.FloorHeight, l.DoorFrontZ}, {hw + o, 0.72f, hl});
    Box(b, l.LowerColor, {-hw, l.FloorHeight, l.DoorRearZ}, {-hw - o, 0.72f, l.DoorFrontZ});

    if (l.HasAdvertBand) {
        // Advert panel between the wheels on both sides: a white board with
        // a few bold colour blocks and "lettering" bars.
        const float y0 = l.FloorHeight + 0.15f, y1 = s0 - 0.05f;
        const float z0 = l.RearAxlesZ.front() + l.WheelRadius + 0.35f;
        const float z1 = l.FrontAxleZ - l.WheelRadius - 0.35f;
        const float d = 3 * o;
        const Vec4 board{0.96f, 0.96f, 0.94f, 1.0f};
        const Vec4 blue{0.1f, 0.35f, 0.85f, 1.0f};
        const Vec4 yellow{1.0f, 0.82f, 0.1f, 1.0f};
        const Vec4 green{0.1f, 0.65f, 0.3f, 1.0f};
        MirroredBox(b, board, {hw, y0, z0}, {hw + d, y1, z1});
        const float mid = (y0 + y1) * 0.5f;
        MirroredBox(b, blue, {hw, y0 + 0.04f, z1 - 1.0f}, {hw + 2 * d, y1 - 0.04f, z1 - 0.1f});
        MirroredBox(b, yellow, {hw, mid - 0.1f, z1 - 0.8f}, {hw + 3 * d, mid + 0.1f, z1 - 0.3f});
        for (int i = 0; i < 3; ++i) {
            float y = y1 - 0.08f - 0.09f * static_cast<float>(i);
            float len = 2.4f - 0.6f * static_cast<float>(i);
            MirroredBox(b, i == 0 ? Shade(l.BodyColor, 0.8f) : DarkGrey, {hw, y - 0.035f, z0 + 0.2f},
                        {hw + 2 * d, y + 0.035f, z0 + 0.2f + len});
        }
        MirroredBox(b, green, {hw, y0 + 0.04f, z0 + 0.2f}, {hw + 2 * d, y0 + 0.1f, z1 - 1.2f});
    }

    if (l.HasChromeTrim) {
        // Chrome lines round the window band and along the skirt.
        MirroredBox(b, Chrome, {hw, l.WindowTop + 0.01f, -hl + 0.3f}, {hw + 3 * o, l.WindowTop + 0.04f, l.DoorRearZ - 0.05f});
        MirroredBox(b, Chrome, {hw, l.WindowBottom - 0.03f, -hl + 0.3f}, {hw + 3 * o, l.WindowBottom, l.DoorRearZ - 0.05f});
        MirroredBox(b, Chrome, {hw, l.BodyBottom + 0.02f, -hl + 0.2f}, {hw + 3 * o, l.BodyBottom + 0.06f, l.DoorRearZ - 0.1f});
        Box(b, Chrome, {-hw + 0.3f, 0.95f, hl}, {hw - 0.3f, 1.0f, hl + 3 * o});
    }
}

// Window pillars standing proud of the glass, so the band reads as panes.
void AddPillars(MeshBuilder& b, const BusLook& l)
{
    const float hw = HalfWidth(l), hl = HalfLength(l);
    const float o = 0.03f, half = 0.05f;
    const float step = l.IsCoach ? 1.9f : 1.5f;
    for (float z = -hl + 0.5f; z < hl - 0.7f; z += step) {
        Box(b, l.BodyColor, {-hw - o, l.WindowBottom, z - half}, {-hw, l.WindowTop, z + half});
        if (z < l.DoorRearZ - 0.15f)
            Box(b, l.BodyColor, {hw, l.WindowBottom, z - half}, {hw + o, l.WindowTop, z + half});
    }
    // The pillar by the driver and the one ahead of the door.
    Box(b, l.BodyColor, {-hw - o, l.WindowBottom, hl - 1.45f}, {-hw, l.WindowTop, hl - 1.35f});
    Box(b, l.BodyColor, {hw, l.WindowBottom, l.DoorRearZ - 0.12f}, {hw + o, l.WindowTop, l.DoorRearZ});
    // Windscreen centre bar on the city buses, a frame on the coaches.
    const float ws0 = WindscreenBottom(l), ws1 = l.WindowTop + 0.12f;
    if (!l.IsCoach)
        Box(b, Black, {-0.025f, ws0, hl}, {0.025f, ws1, hl + o});
    Box(b, Black, {-hw + 0.06f, ws0 - 0.05f, hl}, {hw - 0.06f, ws0, hl + o});
}

void AddBumpersAndTrim(MeshBuilder& b, const BusLook& l)
{
    const float hw = HalfWidth(l), hl = HalfLength(l);
    const float b0 = l.BodyBottom - 0.02f, b1 = l.BodyBottom + 0.32f;
    // Bumpers, wrapping a little round the corners.
    Box(b, l.TrimColor, {-hw - 0.02f, b0, hl}, {hw + 0.02f, b1, hl + 0.12f});
    Box(b, l.TrimColor, {-hw - 0.02f, b0, -hl - 0.12f}, {hw + 0.02f, b1, -hl});
    MirroredBox(b, l.TrimColor, {hw, b0, hl - 0.35f}, {hw + 0.03f, b1, hl});
    MirroredBox(b, l.TrimColor, {hw, b0, -hl}, {hw + 0.03f, b1, -hl + 0.35f});
    // Number plates.
    Box(b, PlateWhite, {-0.26f, b0 + 0.09f, hl + 0.12f}, {0.26f, b0 + 0.21f, hl + 0.135f});
    Box(b, PlateWhite, {-0.26f, 0.75f, -hl - 0.02f}, {0.26f, 0.87f, -hl});
    // Front grille, and the engine grille at the back.
    Box(b, DarkGrey, {-0.6f, b1 + 0.04f, hl}, {0.6f, b1 + 0.2f, hl + 0.02f});
    for (int i = 0; i < 5; ++i) {
        float y = 0.95f + 0.1f * static_cast<float>(i);
        Box(b, Black, {-0.85f, y, -hl - 0.02f}, {0.85f, y + 0.05f, -hl});
    }
    // Indicators beside the headlamps and up the rear corners.
    // Sized to read as a light from a chase camera a dozen metres back.
    MirroredBox(b, Amber, {hw - 0.3f, 0.6f, hl}, {hw - 0.05f, 0.8f, hl + 0.025f});
    MirroredBox(b, Amber, {hw - 0.34f, 1.74f, -hl - 0.025f}, {hw - 0.04f, 1.98f, -hl});
    // Side marker lamps along the skirt.
    for (float z = -HalfLength(l) + 1.0f; z < l.DoorRearZ - 0.5f; z += 2.6f)
        MirroredBox(b, Amber, {hw + 0.008f, 0.5f, z}, {hw + 0.025f, 0.56f, z + 0.12f});
    // Wheel arches: dark recesses behind the wheels.
    for (float z : AxlesOf(l)) {
        float r = l.WheelRadius + 0.1f;
        MirroredBox(b, Black, {hw + 0.005f, l.BodyBottom - 0.01f, z - r}, {hw + 0.018f, l.WheelRadius * 2.0f + 0.1f, z + r});
    }
    // Tailpipe under the back, on the left.
    Vec3 pipe = BusModel::TailpipePosition(l);
    CylinderZ(b, DarkGrey, 0.055f, 0.3f, pipe + Vec3(0, 0, 0.15f), 10);
}

void AddMirrors(MeshBuilder& b, const BusLook& l)
{
    const float hw = HalfWidth(l), hl = HalfLength(l);
    if (l.IsCoach) {
        // Long arms from the roof edge, heads hanging ahead of the windscreen corners.
        MirroredBox(b, l.TrimColor, {hw - 0.25f, WallTop(l) - 0.1f, hl - 0.05f}, {hw + 0.1f, WallTop(l) - 0.04f, hl + 0.5f});
        MirroredBox(b, l.TrimColor, {hw + 0.02f, 2.05f, hl + 0.44f}, {hw + 0.14f, WallTop(l) - 0.04f, hl + 0.5f});
        MirroredBox(b, Black, {hw - 0.02f, 1.75f, hl + 0.4f}, {hw + 0.16f, 2.2f, hl + 0.56f});
    } else {
        // Short arms at the front corners, heads hanging just outside the body.
        MirroredBox(b, l.TrimColor, {hw - 0.05f, 2.34f, hl - 0.12f}, {hw + 0.3f, 2.4f, hl + 0.06f});
        MirroredBox(b, Black, {hw + 0.22f, 1.88f, hl - 0.04f}, {hw + 0.34f, 2.4f, hl + 0.1f});
    }
}

void AddRoofDetails(MeshBuilder& b, const BusLook& l)
{
    const float hl = HalfLength(l), y = l.Height;
    const Vec4 unit = Shade(l.RoofColor, 0.82f);
    if (l.IsCoach) {
        // Low air-conditioning unit at the back and a flat pod along the roof.
        Box(b, unit, {-0.95f, y, -hl + 0.8f}, {0.95f, y + 0.08f, -hl + 2.6f});
        if (l.HasRoofLuggagePod)
            Box(b, Shade(l.RoofColor, 1.2f), {-0.6f, y, -hl + 3.0f}, {0.6f, y + 0.05f, hl - 1.2f});
        // Escape hatches.
        Box(b, DarkGrey, {-0.35f, y, 1.6f}, {0.35f, y + 0.03f, 2.3f});
        Box(b, DarkGrey, {-0.35f, y, -2.0f}, {0.35f, y + 0.03f, -1.3f});
    } else {
        // Air-conditioning box with its grilles, two hatches, an aerial.
        Box(b, unit, {-0.9f, y, -2.2f}, {0.9f, y + 0.2f, 0.4f});
        for (int i = 0; i < 4; ++i) {
            float z = -1.9f + 0.6f * static_cast<float>(i);
            Box(b, DarkGrey, {-0.7f, y + 0.2f, z}, {0.7f, y + 0.22f, z + 0.35f});
        }
        Box(b, DarkGrey, {-0.38f, y, 2.4f}, {0.38f, y + 0.04f, 3.1f});
        Box(b, DarkGrey, {-0.38f, y, -4.6f}, {0.38f, y + 0.04f, -3.9f});
        Box(b, Black, {0.5f, y, hl - 1.0f}, {0.53f, y + 0.18f, hl - 0.97f});
    }
}

std::shared_ptr<engine::Material> Glowing(const std::string& name, Vec4 colour, Vec3 emissive)
{
    auto m = engine::Material::Make(name, colour);
    m->Emissive = emissive;
    return m;
}

} // namespace

BusLook BusModel::LookOf(int index)
{
    BusLook l;
    switch (std::clamp(index, 0, 3)) {
    case 0:   // yellow-and-white city bus
        l.Name = "Bus1";
        l.Height = 3.05f;
        l.BodyColor = {0.98f, 0.78f, 0.1f, 1.0f};
        l.LowerColor = {0.96f, 0.72f, 0.08f, 1.0f};
        l.RoofColor = {0.95f, 0.95f, 0.93f, 1.0f};
        l.StripeColor = {0.95f, 0.95f, 0.93f, 1.0f};
        l.SeatColor = {0.15f, 0.3f, 0.65f, 1.0f};
        break;
    case 1:   // blue intercity coach
        l.Name = "Bus2";
        l.IsCoach = true;
        l.Height = 3.25f;
        l.BodyBottom = 0.35f;
        l.WindowBottom = 1.45f;
        l.WindowTop = 2.75f;
        l.DoorTop = 2.6f;
        l.WheelRadius = 0.52f;
        l.FrontAxleZ = 3.7f;
        l.RearAxlesZ = {-2.9f, -4.1f};
        l.BodyColor = {0.12f, 0.32f, 0.72f, 1.0f};
        l.LowerColor = {0.7f, 0.72f, 0.76f, 1.0f};
        l.RoofColor = {0.92f, 0.93f, 0.95f, 1.0f};
        l.StripeColor = {0.95f, 0.96f, 0.98f, 1.0f};
        l.SeatColor = {0.55f, 0.1f, 0.15f, 1.0f};
        break;
    case 2:   // red city bus with an advert band
        l.Name = "Bus3";
        l.Height = 3.1f;
        l.WindowBottom = 1.4f;   // deeper panels under the windows carry the advert
        l.BodyColor = {0.8f, 0.1f, 0.1f, 1.0f};
        l.LowerColor = {0.55f, 0.06f, 0.06f, 1.0f};
        l.RoofColor = {0.86f, 0.86f, 0.86f, 1.0f};
        l.StripeColor = {0.96f, 0.96f, 0.94f, 1.0f};
        l.SeatColor = {0.3f, 0.32f, 0.4f, 1.0f};
        l.HasAdvertBand = true;
        break;
    default:   // dark luxury coach
        l.Name = "Bus4";
        l.IsCoach = true;
        l.Height = 3.3f;
        l.BodyBottom = 0.38f;
        l.WindowBottom = 1.4f;
        l.WindowTop = 2.85f;
        l.DoorTop = 2.7f;
        l.WheelRadius = 0.55f;
        l.WheelWidth = 0.34f;
        l.FrontAxleZ = 3.7f;
        l.RearAxlesZ = {-2.8f, -4.05f};
        l.BodyColor = {0.09f, 0.09f, 0.11f, 1.0f};
        l.LowerColor = {0.12f, 0.12f, 0.14f, 1.0f};
        l.RoofColor = {0.16f, 0.16f, 0.18f, 1.0f};
        l.StripeColor = {0.85f, 0.68f, 0.25f, 1.0f};
        l.TrimColor = {0.6f, 0.61f, 0.65f, 1.0f};
        l.SeatColor = {0.55f, 0.36f, 0.2f, 1.0f};
        l.HasChromeTrim = true;
        l.HasRoofLuggagePod = true;
        break;
    }
    return l;
}

BusModel::Parts BusModel::BuildParts(const BusLook& look)
{
    Parts p;
    p.Body = Body(look);
    p.Glass = Glass(look);
    p.FrontLamps = FrontLamps(look);
    p.TailLamps = TailLamps(look);
    p.RouteSign = RouteSign(look);
    p.Interior = Interior(look);
    p.Wheel = Wheel(look);
    const float opening = look.DoorFrontZ - look.DoorRearZ;
    if (look.IsCoach) {
        p.DoorRear = DoorLeaf(look, opening, 1.0f);
    } else {
        p.DoorRear = DoorLeaf(look, opening * 0.5f, 1.0f);
        p.DoorFront = DoorLeaf(look, opening * 0.5f, -1.0f);
    }
    p.HeadlampLens = HeadlampLens();
    return p;
}

std::shared_ptr<const engine::Mesh> BusModel::Body(const BusLook& look)
{
    MeshBuilder b;
    AddShell(b, look);
    AddLivery(b, look);
    AddPillars(b, look);
    AddBumpersAndTrim(b, look);
    AddMirrors(b, look);
    AddRoofDetails(b, look);
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::Glass(const BusLook& l)
{
    MeshBuilder b;
    const float hw = HalfWidth(l), hl = HalfLength(l), o = 0.015f;
    auto side = [&](const Opening& w, float x0, float x1) {
        Box(b, GlassDark, {x0, w.Lo.y, w.Lo.z}, {x1, w.Hi.y, w.Hi.z});
    };
    auto end = [&](const Opening& w, float z0, float z1) {
        Box(b, GlassDark, {w.Lo.x, w.Lo.y, z0}, {w.Hi.x, w.Hi.y, z1});
    };
    side(LeftWindows(l), -hw - o, -hw);
    side(RightRearWindows(l), hw, hw + o);
    side(RightFrontWindows(l), hw, hw + o);
    end(Windscreen(l), hl, hl + o);
    end(RearWindow(l), -hl - o, -hl);
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::FrontLamps(const BusLook& l)
{
    MeshBuilder b;
    for (Vec3 p : HeadlampPositions(l))
        Box(b, Vec4(1.0f), p - Vec3(0.2f, 0.08f, 0.02f), p + Vec3(0.2f, 0.08f, 0.005f));
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::TailLamps(const BusLook& l)
{
    MeshBuilder b;
    const float hw = HalfWidth(l), hl = HalfLength(l);
    // Wide enough to read from the chase camera, clear of the engine grille.
    MirroredBox(b, Vec4(1.0f), {hw - 0.34f, 0.55f, -hl - 0.025f}, {hw - 0.04f, 1.7f, -hl});
    // High brake lamp under the rear window.
    Box(b, Vec4(1.0f), {-0.45f, l.WindowTop + 0.03f, -hl - 0.025f}, {0.45f, l.WindowTop + 0.13f, -hl});
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::RouteSign(const BusLook& l)
{
    MeshBuilder b;
    const float hw = HalfWidth(l), hl = HalfLength(l);
    const float y0 = l.WindowTop + 0.2f, y1 = std::min(WallTop(l) - 0.04f, y0 + 0.24f);
    Box(b, Vec4(1.0f), {-0.85f, y0, hl}, {0.85f, y1, hl + 0.02f});
    // Side board behind the door, and a route number at the back.
    Box(b, Vec4(1.0f), {hw, l.WindowTop - 0.28f, l.DoorRearZ - 1.3f}, {hw + 0.02f, l.WindowTop - 0.06f, l.DoorRearZ - 0.25f});
    Box(b, Vec4(1.0f), {-0.3f, l.WindowTop + 0.14f, -hl - 0.02f}, {0.3f, l.WindowTop + 0.34f, -hl});
    return b.Build();
}

float BusModel::SeatCushionHeight(const BusLook& look) { return look.FloorHeight + 0.45f; }

std::vector<BusModel::Seat> BusModel::Seats(const BusLook& l)
{
    std::vector<Seat> seats;
    const float cushion = SeatCushionHeight(l);
    for (int row = 0; row < SeatRows; ++row) {
        float z = FirstRowZ - SeatPitch * static_cast<float>(row);
        // The sitting point is a little behind the cushion's middle, so the
        // thighs rest on it and the knees clear the row in front.
        for (float side : {1.0f, -1.0f})
            for (bool window : {true, false}) {
                float x = side * (window ? 0.92f : 0.5f);
                seats.push_back({Vec3(x, cushion, z - 0.12f), window});
            }
    }
    return seats;
}

std::shared_ptr<const engine::Mesh> BusModel::Interior(const BusLook& l)
{
    MeshBuilder b;
    const float hw = HalfWidth(l) - WallThickness, hl = HalfLength(l) - WallThickness;
    const float f = l.FloorHeight, cushion = SeatCushionHeight(l);
    // Floor covering, inner wall lining and ceiling.
    Box(b, MidGrey, {-hw, f, -hl}, {hw, f + 0.01f, hl});
    Box(b, Vec4(0.85f, 0.85f, 0.82f, 1.0f), {-hw, WallTop(l) - 0.02f, -hl}, {hw, WallTop(l), hl});
    // Seats: cushion, backrest, a grab handle on the aisle side.
    for (const Seat& s : Seats(l)) {
        Vec3 c = s.Position + Vec3(0, 0, 0.12f);
        Box(b, DarkGrey, {c.x - 0.18f, f, c.z - 0.12f}, {c.x + 0.18f, cushion - 0.08f, c.z + 0.12f});
        Box(b, l.SeatColor, {c.x - 0.21f, cushion - 0.08f, c.z - 0.22f}, {c.x + 0.21f, cushion, c.z + 0.22f});
        Box(b, l.SeatColor, {c.x - 0.21f, cushion, c.z - 0.3f}, {c.x + 0.21f, cushion + 0.62f, c.z - 0.22f});
        if (!s.IsWindowSeat)
            Box(b, Chrome, {c.x - 0.03f, cushion + 0.62f, c.z - 0.3f}, {c.x + 0.03f, cushion + 0.7f, c.z - 0.22f});
    }
    // Driver's place at the front left: seat on a plinth, dashboard, wheel.
    const float driverZ = hl - 1.05f;
    const float plinth = l.IsCoach ? 0.3f : 0.12f;
    Box(b, DarkGrey, {-hw, f, driverZ - 0.5f}, {-0.2f, f + plinth, hl - 0.3f});
    Box(b, Black, {-0.9f, f + plinth, driverZ - 0.22f}, {-0.46f, cushion + plinth, driverZ + 0.22f});
    Box(b, Black, {-0.9f, cushion + plinth, driverZ - 0.3f}, {-0.46f, cushion + plinth + 0.7f, driverZ - 0.2f});
    const float dash = WindscreenBottom(l);
    Box(b, DarkGrey, {-hw, dash - 0.25f, hl - 0.45f}, {hw - 0.7f, dash, hl});
    // The instrument hood in front of the wheel, low enough to see the road
    // over, with two dials and a lit strip set into its top where the
    // driver's eye falls on them; it shows along the bottom of the
    // driver's-seat view.
    const Vec3 eye = BusModel::DriverEyePosition(l);
    const float hoodTop = std::min(dash + 0.2f, eye.y - 0.45f);
    const float hoodBack = hl - 0.78f, hoodFront = hl - 0.45f;
    Box(b, DarkGrey, {-1.0f, dash - 0.05f, hoodBack}, {-0.36f, hoodTop, hoodFront});
    Box(b, Shade(DarkGrey, 0.6f), {-1.02f, hoodTop, hoodFront - 0.06f}, {-0.34f, hoodTop + 0.05f, hoodFront});
    for (float x : {-0.84f, -0.52f}) {
        CylinderY(b, PlateWhite, 0.09f, 0.012f, {x, hoodTop + 0.006f, hoodBack + 0.14f}, 16);
        Box(b, Amber, {x - 0.005f, hoodTop + 0.012f, hoodBack + 0.1f}, {x + 0.005f, hoodTop + 0.016f, hoodBack + 0.2f});
    }
    Box(b, Vec4(0.2f, 0.75f, 0.35f, 1.0f), {-0.73f, hoodTop, hoodBack + 0.06f}, {-0.63f, hoodTop + 0.01f, hoodBack + 0.12f});
    // A shelf of switches across the rest of the dash.
    Box(b, Black, {-0.3f, dash, hl - 0.42f}, {hw - 0.75f, dash + 0.04f, hl - 0.2f});
    b.SetColor(Black);
    Vec3 wheelAt(-0.68f, dash - 0.02f, hl - 0.62f);
    b.AddCylinder(0.22f, 0.04f, 16,
                  glm::translate(Mat4(1.0f), wheelAt) * glm::rotate(Mat4(1.0f), glm::radians(55.0f), Vec3(1, 0, 0)));
    // Cab screen behind the driver.
    Box(b, Shade(l.SeatColor, 0.6f), {-hw, f, driverZ - 0.58f}, {-0.2f, cushion + 0.9f, driverZ - 0.52f});
    if (l.IsCoach) {
        // Overhead luggage racks along both walls.
        const float y = WallTop(l) - 0.35f;
        Box(b, DarkGrey, {-hw, y, -hl + 0.3f}, {-hw + 0.45f, y + 0.12f, driverZ - 0.6f});
        Box(b, DarkGrey, {hw - 0.45f, y, -hl + 0.3f}, {hw, y + 0.12f, l.DoorRearZ - 0.2f});
    } else {
        // Yellow poles at the door and along the aisle, a rail under the roof.
        const float top = WallTop(l) - 0.02f;
        const float poleH = top - f;
        CylinderY(b, PoleYellow, 0.02f, poleH, {hw - 0.1f, f + poleH * 0.5f, l.DoorRearZ - 0.05f}, 8);
        for (int row = 1; row < SeatRows; row += 2) {
            float z = FirstRowZ - SeatPitch * static_cast<float>(row) + 0.35f;
            CylinderY(b, PoleYellow, 0.02f, poleH, {0.28f, f + poleH * 0.5f, z}, 8);
            CylinderY(b, PoleYellow, 0.02f, poleH, {-0.28f, f + poleH * 0.5f, z}, 8);
        }
        for (float x : {0.28f, -0.28f})
            CylinderZ(b, PoleYellow, 0.018f, 2.0f * hl - 2.0f, {x, top - 0.1f, -1.0f}, 8);
    }
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::Wheel(const BusLook& l)
{
    MeshBuilder b;
    const float r = l.WheelRadius, w = l.WheelWidth;
    CylinderX(b, Rubber, r, w, Vec3(0.0f), 18);
    // Rims on both faces and a ring of nuts, so the wheel is the same either side.
    const Vec4 rim = l.HasChromeTrim ? Chrome : MidGrey;
    for (float side : {1.0f, -1.0f}) {
        CylinderX(b, rim, r * 0.62f, 0.02f, Vec3(side * w * 0.5f, 0, 0), 14);
        CylinderX(b, DarkGrey, r * 0.2f, 0.04f, Vec3(side * w * 0.5f, 0, 0), 8);
        for (int i = 0; i < 6; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
            Vec3 p(side * (w * 0.5f + 0.02f), std::cos(a) * r * 0.35f, std::sin(a) * r * 0.35f);
            Box(b, Black, p - Vec3(0.015f, 0.025f, 0.025f), p + Vec3(0.015f, 0.025f, 0.025f));
        }
    }
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::DoorLeaf(const BusLook& l, float width, float zSign)
{
    MeshBuilder b;
    const float s = zSign < 0.0f ? -1.0f : 1.0f;
    const float y0 = l.FloorHeight - 0.05f, y1 = l.DoorTop - 0.02f, t = 0.02f;
    auto span = [&](float a, float c) { return std::pair<float, float>(std::min(s * a, s * c), std::max(s * a, s * c)); };
    auto [z0, z1] = span(0.0f, width);
    // Frame round a tall pane; the pane sits inside the frame thickness.
    Box(b, l.BodyColor, {-t, y0, z0}, {t, y0 + 0.3f, z1});
    Box(b, l.BodyColor, {-t, y1 - 0.12f, z0}, {t, y1, z1});
    auto [e0, e1] = span(0.0f, 0.06f);
    Box(b, l.BodyColor, {-t, y0, e0}, {t, y1, e1});
    auto [f0, f1] = span(width - 0.06f, width);
    Box(b, l.BodyColor, {-t, y0, f0}, {t, y1, f1});
    auto [g0, g1] = span(0.06f, width - 0.06f);
    Box(b, GlassDark, {-t * 0.5f, y0 + 0.3f, g0}, {t * 0.5f, y1 - 0.12f, g1});
    // Rubber seal on the closing edge, and a handrail inside.
    Box(b, Black, {-t - 0.005f, y0, f0}, {t + 0.005f, y1, f1 - s * 0.03f});
    Box(b, Chrome, {-t - 0.04f, 0.9f, g0 + 0.05f}, {-t - 0.02f, 1.6f, g0 + 0.08f});
    return b.Build();
}

std::shared_ptr<const engine::Mesh> BusModel::HeadlampLens()
{
    MeshBuilder b;
    b.SetColor(Vec4(1.0f));
    b.AddBox({0.38f, 0.14f, 0.02f});
    return b.Build();
}

std::vector<engine::Vec3> BusModel::HeadlampPositions(const BusLook& l)
{
    const float x = HalfWidth(l) - 0.5f, y = 0.69f, z = HalfLength(l) + 0.02f;
    return {Vec3(-x, y, z), Vec3(x, y, z)};
}

engine::Vec3 BusModel::TailpipePosition(const BusLook& l) { return {-0.8f, l.BodyBottom + 0.05f, -HalfLength(l) - 0.15f}; }

engine::Vec3 BusModel::DriverEyePosition(const BusLook& l)
{
    return {-0.68f, l.WindowBottom + (l.IsCoach ? 0.45f : 0.6f), HalfLength(l) - 1.3f};
}

std::shared_ptr<engine::Material> BusModel::PaintMaterial(const BusLook& look)
{
    return engine::Material::Make(look.Name + "Paint", Vec4(1.0f));
}

std::shared_ptr<engine::Material> BusModel::GlassMaterial()
{
    // Lightly tinted: darker than the paint from outside in daylight, the
    // road bright and plain to see from the cab.
    auto m = Glowing("BusGlass", Vec4(1.0f, 1.0f, 1.0f, 0.18f), Vec3(0.02f, 0.03f, 0.04f));
    m->IsTransparent = true;
    return m;
}

std::shared_ptr<engine::Material> BusModel::LampMaterial()
{
    return Glowing("BusLamp", Vec4(0.9f, 0.92f, 0.95f, 1.0f), Vec3(0.1f, 0.1f, 0.1f));
}

std::shared_ptr<engine::Material> BusModel::TailLampMaterial()
{
    return Glowing("BusTailLamp", Vec4(0.85f, 0.05f, 0.05f, 1.0f), Vec3(0.35f, 0.0f, 0.0f));
}

std::shared_ptr<engine::Material> BusModel::SignMaterial()
{
    return Glowing("BusRouteSign", Vec4(0.1f, 0.08f, 0.02f, 1.0f), Vec3(0.9f, 0.55f, 0.05f));
}

std::shared_ptr<engine::Material> BusModel::LitLensMaterial()
{
    return Glowing("BusHeadlampLit", Vec4(1.0f, 0.98f, 0.9f, 1.0f), Vec3(1.0f, 0.97f, 0.85f));
}

} // namespace scenes
