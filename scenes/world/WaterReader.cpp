#include "scenes/world/WaterReader.h"

#include <sstream>

namespace world {

void WaterReader::RequireInside(const JsonReader& in, const std::string& key, const engine::Vec2& p, const MapData& map)
{
    if (map.IsInside(p))
        return;
    std::ostringstream text;
    text << "lies outside the map (got [" << p.x << ", " << p.y << "]; the map spans " << map.Size.x << " x "
         << map.Size.y << " m around the origin)";
    in.Fail(key, text.str());
}

WaterVolume WaterReader::Read(const JsonReader& in, const MapData& map)
{
    WaterVolume w;
    w.Name = in.Text("Name");
    w.Center = in.Point("Center");
    RequireInside(in, "Center", w.Center, map);
    w.Size = in.PositiveSize2("Size");
    w.Heading = static_cast<float>(in.NumberOr("Heading", 0.0));
    w.SurfaceHeight = static_cast<float>(in.Number("SurfaceHeight"));
    w.Depth = static_cast<float>(in.Positive("Depth"));
    return w;
}

} // namespace world
