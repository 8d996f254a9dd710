#pragma once
#include <string>

namespace game {

// One bus of the built-in catalogue. The four display values only fill the
// showroom's bars; the driving itself is set up on the bus's own object.
class VehicleItem {
public:
    VehicleItem() = default;
    VehicleItem(int id, std::string name, bool isLocked, int price, float power, float suspension, float torque,
                float brakes);

    int Id = 0;
    std::string Name;
    bool IsLocked = false;
    int Price = 0;
    float Power = 0.0f;
    float Suspension = 0.0f;
    float Torque = 0.0f;
    float Brakes = 0.0f;
};

} // namespace game
