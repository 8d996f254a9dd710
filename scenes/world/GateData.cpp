/*
 * Centres the trigger between its two reaches: 10 m before and 20 m after give a 30 m box centred
 * 5 m past the arm.
 */
#include "scenes/world/GateData.h"

namespace world {

TriggerBox GateData::Trigger() const
{
    TriggerBox box;
    box.Heading = Heading;
    box.Size = engine::Vec3(Width, 4.0f, TriggerBefore + TriggerAfter);
    TriggerBox probe;
    probe.Heading = Heading;
    const engine::Vec2 f = probe.Forward();
    const float shift = (TriggerAfter - TriggerBefore) * 0.5f;
    box.Position = Position + engine::Vec3(f.x * shift, 0.0f, f.y * shift);
    return box;
}

} // namespace world
