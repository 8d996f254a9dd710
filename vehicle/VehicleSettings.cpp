#include "vehicle/VehicleSettings.h"

#include "engine/Runtime.h"

namespace vehicle {

namespace {
const char* const HolderName = "VehicleSettings";

// The one found last: the bus, the camera, the controls and the interface
// ask for the settings many times a frame, and a search compares the name of
// every root object. It is used while it is still what the search finds: the
// first settings on a root of that name, of this runtime, not on its way out
// (only Get makes that root).
struct Found {
    engine::Runtime* Runtime = nullptr;
    engine::WeakRef<VehicleSettings> Settings;
};
Found g_found;
} // namespace

VehicleSettings& VehicleSettings::Get(engine::Runtime& rt)
{
    if (g_found.Runtime == &rt) {
        if (VehicleSettings* settings = g_found.Settings.Get()) {
            const engine::SceneObject& holder = settings->Owner();
            // Still the holder's first settings not on its way out: those
            // before it were on their way out when it was found (or there
            // were none), and components are only ever added after.
            if (&settings->GetRuntime() == &rt && !holder.Parent() && !holder.IsPendingDestroy() && holder.Name == HolderName &&
                !settings->IsPendingDestroy())
                return *settings;
        }
    }
    VehicleSettings* found = nullptr;
    if (engine::SceneObject* holder = rt.FindRoot(HolderName))
        found = holder->GetComponent<VehicleSettings>();
    if (!found) {
        engine::SceneObject& holder = rt.CreateObject(HolderName);
        rt.KeepAcrossLoads(holder);
        found = &holder.AddComponent<VehicleSettings>();
    }
    g_found = Found{&rt, engine::WeakRef<VehicleSettings>::From(found)};
    return *found;
}

} // namespace vehicle
