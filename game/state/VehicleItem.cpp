/*
 * Fills a bus record from its catalogue values, moving the by-value name in to spare a second
 * string copy.
 */
#include "game/state/VehicleItem.h"

#include <utility>

namespace game {

VehicleItem::VehicleItem(int id, std::string name, bool isLocked, int price, float power, float suspension,
                         float torque, float brakes)
    : Id(id), Name(std::move(name)), IsLocked(isLocked), Price(price), Power(power), Suspension(suspension),
      Torque(torque), Brakes(brakes)
{
}

} // namespace game
