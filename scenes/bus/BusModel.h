#pragma once
#include "engine/MathTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "scenes/bus/BusLook.h"

#include <memory>
#include <vector>

namespace scenes {

// The low-poly bus models, built from boxes and cylinders in the bus's own
// space (see BusLook). The painted parts carry their colours per vertex and
// share one plain material; glass, lamps and signs get their own materials
// so they can glow a little at night.
class BusModel {
public:
    // Where a passenger's seat is: X and Z of the sitting point, and the
    // height of the cushion top.
    struct Seat {
        engine::Vec3 Position{0.0f};
        bool IsWindowSeat = false;
    };

    // Every mesh one bus is drawn with. Meshes never change once built, so
    // the content cache builds these once per bus and every scene load
    // shares them; the door leaves are a coach's one panel (in DoorRear) or
    // a city bus's two leaves.
    struct Parts {
        std::shared_ptr<const engine::Mesh> Body;
        std::shared_ptr<const engine::Mesh> Glass;
        std::shared_ptr<const engine::Mesh> FrontLamps;
        std::shared_ptr<const engine::Mesh> TailLamps;
        std::shared_ptr<const engine::Mesh> RouteSign;
        std::shared_ptr<const engine::Mesh> Interior;
        std::shared_ptr<const engine::Mesh> Wheel;
        std::shared_ptr<const engine::Mesh> DoorRear;
        std::shared_ptr<const engine::Mesh> DoorFront;
        std::shared_ptr<const engine::Mesh> HeadlampLens;
    };

    // All of bus `look`'s meshes.
    static Parts BuildParts(const BusLook& look);

    // Look of bus 0..3 (clamped): yellow-and-white city bus, blue intercity
    // coach, red city bus with an advert band, dark luxury coach.
    static BusLook LookOf(int index);

    // Shell, livery, bumpers, mirrors, arches, roof units and small trim.
    static std::shared_ptr<const engine::Mesh> Body(const BusLook& look);
    // Side windows, windscreen and rear window.
    static std::shared_ptr<const engine::Mesh> Glass(const BusLook& look);
    // Headlamp housings at the front, tail lamps at the back.
    static std::shared_ptr<const engine::Mesh> FrontLamps(const BusLook& look);
    static std::shared_ptr<const engine::Mesh> TailLamps(const BusLook& look);
    // Destination board over the windscreen and the small one by the door.
    static std::shared_ptr<const engine::Mesh> RouteSign(const BusLook& look);
    // Floor, seats, driver's place, dashboard, poles or luggage racks.
    static std::shared_ptr<const engine::Mesh> Interior(const BusLook& look);
    // One wheel centred on its axle, axle along X, with a hub and nuts so
    // its turning shows.
    static std::shared_ptr<const engine::Mesh> Wheel(const BusLook& look);
    // A door leaf hinged at its origin and reaching `width` along Z, towards
    // +Z when zSign is positive and -Z otherwise; from the floor to the door
    // top, in the body colour with a glass pane.
    static std::shared_ptr<const engine::Mesh> DoorLeaf(const BusLook& look, float width, float zSign);
    // The glowing lens that sits over a headlamp housing while the lights are on.
    static std::shared_ptr<const engine::Mesh> HeadlampLens();

    // Every seat in the saloon, front row first, right side before left in a row.
    static std::vector<Seat> Seats(const BusLook& look);
    // Height of the cushion tops above the ground.
    static float SeatCushionHeight(const BusLook& look);
    // Centre of each headlamp in bus space (left, then right).
    static std::vector<engine::Vec3> HeadlampPositions(const BusLook& look);
    // Mouth of the tailpipe in bus space.
    static engine::Vec3 TailpipePosition(const BusLook& look);
    // Driver's eye in bus space.
    static engine::Vec3 DriverEyePosition(const BusLook& look);

    static std::shared_ptr<engine::Material> PaintMaterial(const BusLook& look);
    static std::shared_ptr<engine::Material> GlassMaterial();
    static std::shared_ptr<engine::Material> LampMaterial();
    static std::shared_ptr<engine::Material> TailLampMaterial();
    static std::shared_ptr<engine::Material> SignMaterial();
    static std::shared_ptr<engine::Material> LitLensMaterial();
};

} // namespace scenes
