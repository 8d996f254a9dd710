/*
 * Fills a water box from one JSON object, holding its size, angle and heights to fixed ranges and
 * its centre to the map.
 */
#include "scenes/world/WaterReader.h"

#include <sstream>

namespace world {

// The caller passes the key, so points of other fields can be checked here too and the message
// still names the right one.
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
    // Water may reach past the map's edge (a river leaving it), never further than twice its size.
    w.Size = in.Size2("Size", 0.5, 2.0 * ContentLimits::MAX_MAP_SIDE);
    // Heading alone has a fallback here: a box without one stays unturned.
    w.Heading = in.NumberOr("Heading", 0.0f, -ContentLimits::MAX_HEADING, ContentLimits::MAX_HEADING);
    w.SurfaceHeight = in.Number("SurfaceHeight", -ContentLimits::MAX_HEIGHT, ContentLimits::MAX_HEIGHT);
    w.Depth = in.Number("Depth", 0.1, 100.0);
    return w;
}

} // namespace world
