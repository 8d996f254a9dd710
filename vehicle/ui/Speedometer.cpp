/*
 * Polls the active player vehicle each frame and turns its speed into label text.
 */
#include "vehicle/ui/Speedometer.h"

#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"

#include <cmath>

namespace vehicle {

std::string Speedometer::Format(float speedKmh, const std::string& unit)
{
    // lround has no defined result for NaN or infinity, so those show as 0.
    if (!std::isfinite(speedKmh))
        speedKmh = 0.0f;
    // Rounds to nearest: -41.6 gives 42.
    return std::to_string(static_cast<long>(std::lround(std::fabs(speedKmh)))) + unit;
}

void Speedometer::OnUpdate()
{
    engine::Text* label = Label ? Label : Owner().GetComponent<engine::Text>();
    if (!label)
        return;
    VehicleController* v = VehicleSettings::Get(GetRuntime()).ActivePlayerVehicle.Get();
    // Without an active vehicle the label reads zero, not the last speed.
    label->SetText(Format(v ? v->SpeedKmh() : 0.0f, Unit));
}

} // namespace vehicle
