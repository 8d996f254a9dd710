#include "scenes/world/HeightField.h"

#include "engine/render/Terrain.h"
#include "scenes/world/MapData.h"
#include "scenes/world/RoadNetwork.h"
#include "scenes/world/ValueNoise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world {

namespace {
float SmoothStep(float edge0, float edge1, float x)
{
    if (edge1 <= edge0)
        return x < edge0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

HeightField HeightField::Build(const MapData& map, const RoadNetwork& roads)
{
    const GroundSettings& g = map.Ground;
    HeightField field;
    field.resolution_ = std::max(2, g.Resolution);
    field.size_ = map.Size;
    field.origin_ = -map.Size * 0.5f;
    field.heights_.assign(static_cast<size_t>(field.resolution_) * field.resolution_, g.BaseHeight);
    const ValueNoise noise(g.Seed);
    const float wavelength = std::max(g.HillWavelength, 1.0f);
    const engine::Vec2 half = map.Size * 0.5f;
    const float step = map.Size.x / static_cast<float>(field.resolution_ - 1);
    const float stepZ = map.Size.y / static_cast<float>(field.resolution_ - 1);

    for (int iz = 0; iz < field.resolution_; ++iz) {
        for (int ix = 0; ix < field.resolution_; ++ix) {
            const engine::Vec2 p(field.origin_.x + step * static_cast<float>(ix),
                                 field.origin_.y + stepZ * static_cast<float>(iz));
            const RoadHit road = roads.Nearest(p);
            const float roadEdge = road.IsValid() ? road.EdgeDistance : std::numeric_limits<float>::max();

            // The nearest water, and how deep its bed lies.
            float waterDistance = std::numeric_limits<float>::max();
            float bed = g.BaseHeight;
            for (const WaterVolume& w : map.Water) {
                const float d = w.SignedDistance(p);
                if (d < waterDistance) {
                    waterDistance = d;
                    bed = w.SurfaceHeight - w.Depth;
                }
            }

            float h;
            if (waterDistance < 0.0f) {
                h = bed;
            } else {
                const float border = std::max(std::abs(p.x) - half.x, std::abs(p.y) - half.y) + g.EdgeWidth;
                const float edgeRise = g.EdgeRise * SmoothStep(0.0f, g.EdgeWidth, border);
                const float hills = g.HillAmplitude * noise.Fractal(p.x / wavelength, p.y / wavelength, 4) *
                                    SmoothStep(0.0f, 3.0f * g.BankWidth + 20.0f, waterDistance);
                float land = g.BaseHeight + hills + edgeRise;
                land = bed + (land - bed) * SmoothStep(0.0f, g.BankWidth, waterDistance);
                if (road.IsValid()) {
                    // Earth ramps rise with the road; beside a deck the land stays low and the deck stands over
                    // it. Under a ramp the ground is read a cell and a half further down the slope, so the
                    // grid's straight lines between samples never cut through the ramp's surface.
                    const bool isDeck = roads.BridgeAt(road.Road, road.Station, false) >= 0;
                    const float roadHeight =
                        isDeck ? roads.BaseHeight() : roads.ProfileHeight(road.Road, road.Station, 1.5f * step);
                    const float t = SmoothStep(g.FlatMargin, g.FlatMargin + g.HillRamp, roadEdge);
                    h = roadHeight + (land - roadHeight) * t;
                    // Rising ground beside a road never gets steeper than a bus can climb back down
                    // from, however tall the hill behind it.
                    const float beyond = std::max(roadEdge - g.FlatMargin, 0.0f);
                    if (land > roadHeight)
                        h = std::min(h, roadHeight + MAX_SHOULDER_SLOPE * beyond);
                } else {
                    h = land;
                }
            }
            field.heights_[static_cast<size_t>(iz) * field.resolution_ + ix] = h;
        }
    }
    return field;
}

float HeightField::SampleHeight(float x, float z) const
{
    // A point that is not a number reads the grid's corner rather than
    // converting a NaN to an index.
    const float ux = std::isfinite(x) ? std::clamp((x - origin_.x) / size_.x, 0.0f, 1.0f) : 0.0f;
    const float uz = std::isfinite(z) ? std::clamp((z - origin_.y) / size_.y, 0.0f, 1.0f) : 0.0f;
    const float fx = ux * static_cast<float>(resolution_ - 1);
    const float fz = uz * static_cast<float>(resolution_ - 1);
    const int ix = std::min(static_cast<int>(fx), resolution_ - 2);
    const int iz = std::min(static_cast<int>(fz), resolution_ - 2);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float a = Height(ix, iz), b = Height(ix + 1, iz);
    const float c = Height(ix, iz + 1), d = Height(ix + 1, iz + 1);
    const float near = a + (b - a) * tx;
    const float far = c + (d - c) * tx;
    return near + (far - near) * tz;
}

bool HeightField::ApplyTo(engine::Terrain& terrain) const
{
    return terrain.SetHeights(resolution_, size_, heights_);
}

} // namespace world
